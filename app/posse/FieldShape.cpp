/*
 * Turns an object's own field list into a map from field name to kind, by acting as the visitor
 * that list calls. Lists and structs are read by a nested reader, so their shapes nest as the data
 * does.
 */
#include "app/posse/FieldShape.h"

namespace posse {

void FieldShapeReader::Reference(const char* n, engine::RefBase&, const engine::RefBinding&) {
    FieldShape shape;
    shape.kind = FieldShape::Kind::Reference;
    fields[n] = shape;
}

void FieldShapeReader::Asset(const char* n, engine::AssetSlot& slot) {
    FieldShape shape;
    shape.kind = FieldShape::Kind::Asset;
    // The pointer outlives the slot, as type_info objects last for the whole program.
    shape.assetType = &slot.type;
    fields[n] = shape;
}

void FieldShapeReader::List(const char* n, engine::ListAccess& list) {
    // One element of a throwaway list tells the element's shape.
    list.Resize(1);
    FieldShapeReader one;
    list.VisitElement(one, 0);
    FieldShape shape;
    shape.kind = FieldShape::Kind::List;
    // An element that visits no field counts as a plain value.
    shape.element = std::make_shared<FieldShape>(one.fields.empty() ? FieldShape{} : one.fields.begin()->second);
    fields[n] = shape;
}

void FieldShapeReader::Struct(const char* n, void* object, void (*visitFields)(void*, engine::FieldVisitor&)) {
    FieldShapeReader inner;
    visitFields(object, inner);
    FieldShape shape;
    shape.kind = FieldShape::Kind::Struct;
    shape.members = std::move(inner.fields);
    fields[n] = shape;
}

} // namespace posse
