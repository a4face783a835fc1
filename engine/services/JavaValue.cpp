/*
 * Maps bridge values to type tags, and tags to the text used for signatures and diagnostics.
 */
#include "engine/services/JavaValue.h"

namespace engine {

JavaType TypeOf(const JavaValue& value) {
    // The case numbers are positions in the JavaValue variant: 1 is bool, 4 is std::string, 8 is
    // the object reference. Reordering or inserting an alternative there means renumbering here.
    switch (value.index()) {
    case 1: return JavaType::Boolean;
    case 2: return JavaType::Int;
    case 3: return JavaType::Long;
    case 4: return JavaType::String;
    case 5: return JavaType::IntArray;
    case 6: return JavaType::LongArray;
    case 7: return JavaType::BooleanArray;
    // An empty reference counts as null, so it gives Void just as std::monostate does.
    case 8: return std::get<JavaObjectRef>(value) ? JavaType::Object : JavaType::Void;
    default: return JavaType::Void;
    }
}

std::string_view JavaTypeName(JavaType type) {
    switch (type) {
    case JavaType::Void: return "void";
    case JavaType::Boolean: return "boolean";
    case JavaType::Int: return "int";
    case JavaType::Long: return "long";
    case JavaType::String: return "String";
    case JavaType::IntArray: return "int[]";
    case JavaType::LongArray: return "long[]";
    case JavaType::BooleanArray: return "boolean[]";
    case JavaType::Object: return "Object";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

bool IsNullable(JavaType type) {
    return type == JavaType::String || type == JavaType::IntArray || type == JavaType::LongArray ||
           type == JavaType::BooleanArray || type == JavaType::Object;
}

std::string DescribeArguments(const std::vector<JavaType>& types) {
    std::string text = "(";
    for (size_t i = 0; i < types.size(); ++i) {
        if (i) text += ", ";
        text += JavaTypeName(types[i]);
    }
    return text + ")";
}

} // namespace engine
