// Input scripts of the headless host.
#include "FuzzSupport.h"

#include "engine/platform/InputScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::InputScript script;
    std::string error;
    // Parse runs first and fills error; the text is checked only when it returns false, so a
    // successful parse never traps.
    if (!script.Parse(fuzzing::Text(data, size), error) && error.empty()) __builtin_trap();
    return 0;
}
