// The source tree of the running tests, for the fixtures kept beside them.
#pragma once

const char* TestSourceDir();
