// Going back to a remembered record after work that moved the record set.
#pragma once

class CDaoRecordset;
class COleVariant;

// The record may be gone meanwhile (deleted, or the set requeried); the set
// then stays where it is, which is what every caller wants, so the error is
// dropped.
void ReturnToBookmark(CDaoRecordset& rs, const COleVariant& bookmark);
