// JSON records of the services (saved progress, settings): one record with every field type.
#include "FuzzSupport.h"

#include "engine/services/JsonRecord.h"

namespace {
struct Record {
    int i = 1;
    std::int64_t l = 2;
    float f = 3;
    double d = 4;
    bool b = true;
    std::string s = "s";
    std::vector<int> vi{1};
    std::vector<std::int64_t> vl{2};
    std::vector<float> vf{3};
    std::vector<double> vd{4};
    std::vector<bool> vb{true};
    std::vector<std::string> vs{"s"};
    template <class V> void Fields(V& v) {
        v("i", i);
        v("l", l);
        v("f", f);
        v("d", d);
        v("b", b);
        v("s", s);
        v("vi", vi);
        v("vl", vl);
        v("vf", vf);
        v("vd", vd);
        v("vb", vb);
        v("vs", vs);
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Record record;
    if (engine::FromJson(fuzzing::Text(data, size), record)) {
        // What was read writes back and reads again.
        Record again;
        if (!engine::FromJson(engine::ToJson(record), again)) __builtin_trap();
    }
    return 0;
}
