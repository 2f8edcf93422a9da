// The database read as it stands at one moment, from here to the end of the
// scope: a walk through many records (an export, a copy) takes the file's
// read lock once, not once for every record it reads. For reading only.
// Inside a transaction nothing more is held: it holds its read already.
#pragma once

class CDaoDatabase;
namespace jet {
class JetConnection;
}

class CDaoReadHold {
public:
    explicit CDaoReadHold(CDaoDatabase* database);
    ~CDaoReadHold();
    CDaoReadHold(const CDaoReadHold&) = delete;
    CDaoReadHold& operator=(const CDaoReadHold&) = delete;

private:
    jet::JetConnection* m_held = nullptr;
};
