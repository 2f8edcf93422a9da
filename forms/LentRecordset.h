#pragma once

class CDaoRecordset;

// A form reads another record set in place of its own for one job; its own
// comes back however the job ends.
class CLentRecordset {
public:
    CLentRecordset(CDaoRecordset*& held, CDaoRecordset* lent) : m_held(held), m_own(held) { held = lent; }
    ~CLentRecordset() { m_held = m_own; }
    CLentRecordset(const CLentRecordset&) = delete;
    CLentRecordset& operator=(const CLentRecordset&) = delete;

private:
    CDaoRecordset*& m_held;
    CDaoRecordset* const m_own;
};
