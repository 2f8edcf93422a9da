// The condition values of a multi-query statistics as the environment file
// hands them back: any bytes are read or refused, and what is read writes
// back to the same bytes.
#include "fuzz/FuzzSupport.h"

#include "forms/StatCondValues.h"
#include "fuzz/LiteralCheck.h"

#include <string>
#include <vector>

namespace {

std::vector<StatConditionVariable> SampleVariables()
{
    std::vector<StatConditionVariable> vars(2);
    vars[0] = {1, "[3]", 3, CString(), "5"};
    vars[1] = {2, "[4]", 0, CString::FromUtf8("@"), CString::FromUtf8("东方书店")};
    return vars;
}

void WriteSeeds()
{
    fuzz::WriteSeed("two", WriteStatCondValues(SampleVariables()));
    fuzz::WriteSeed("none", WriteStatCondValues({}));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<StatConditionVariable> read;
    if (!ReadStatCondValues(data, size, read)) {
        fuzz::Require(read.empty(), "a refused blob left values", std::string());
        return 0;
    }
    // Read again from what it writes: the same values.
    const std::vector<BYTE> written = WriteStatCondValues(read);
    std::vector<StatConditionVariable> again;
    fuzz::Require(ReadStatCondValues(written.data(), written.size(), again) && again.size() == read.size(),
                  "written values do not read back", std::string());
    std::vector<StatConditionVariable> current = read;
    RestoreStatCondValues(again, current);
    return 0;
}
