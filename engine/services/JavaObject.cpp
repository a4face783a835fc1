/*
 * Forwards construction to the bridge and calls to the object behind the reference; an empty
 * handle answers calls with an empty value.
 */
#include "engine/services/JavaObject.h"

#include "engine/core/Log.h"
#include "engine/services/AndroidBridge.h"
#include "engine/services/JavaStandIn.h"

namespace engine {

JavaObject::JavaObject(std::string_view className, std::initializer_list<JavaValue> args)
    : JavaObject(className, std::vector<JavaValue>(args)) {}

JavaObject::JavaObject(std::string_view className, const std::vector<JavaValue>& args)
    : ref_(AndroidBridge::Construct(className, args)), className_(className), failedToConstruct_(!ref_) {}

JavaObject::JavaObject(JavaObjectRef ref) : ref_(std::move(ref)) {
    if (ref_) className_ = ref_->ClassName();
}

// Clearing the flag makes later calls log an error even when construction had failed; the class
// name stays for that message.
void JavaObject::Dispose() {
    ref_.reset();
    failedToConstruct_ = false;
}

void JavaObject::Call(std::string_view method, std::initializer_list<JavaValue> args) const {
    CallValue(method, std::vector<JavaValue>(args), JavaType::Void);
}

JavaValue JavaObject::CallValue(std::string_view method, const std::vector<JavaValue>& args, JavaType result) const {
    if (!ref_) {
        // Construct has already logged the failure, so repeating it for every call would only
        // flood the log.
        if (!failedToConstruct_)
            Log::Error("Call of {} on an empty or released Java object{}{}", method, className_.empty() ? "" : " of ",
                       className_);
        return {};
    }
    return ref_->Invoke(method, args, result);
}

} // namespace engine
