// Field-by-field comparison of parameter places.
#include "params/para_compare.h"

#include <set>

namespace {

// True with the value when the place gives the field.
bool Value(const ParaPlace& place, std::size_t field, std::uint32_t* value) {
  if (!place.present) return false;
  if (place.isFile && place.fileResults[field] <= 0) return false;
  *value = FieldValue(ParaFields()[field], place.record);
  return true;
}

}  // namespace

std::string PlaceText(const ParaPlace& place, std::size_t field) {
  if (!place.present) return "-";
  if (place.isFile && place.fileResults[field] == 0) return "missing";
  if (place.isFile && place.fileResults[field] < 0) return "invalid";
  const ParaField& f = ParaFields()[field];
  const std::uint32_t value = FieldValue(f, place.record);
  // The 32-bit fields as parameter files write them: signed.
  return f.wide ? std::to_string(static_cast<std::int32_t>(value)) : std::to_string(value);
}

bool FieldDiffers(const std::vector<const ParaPlace*>& places, std::size_t field) {
  std::set<std::uint32_t> values;
  for (const ParaPlace* place : places) {
    std::uint32_t v = 0;
    if (Value(*place, field, &v))
      values.insert(v);
    else if (place->present && place->isFile)
      return true;  // the file does not give what the others hold
  }
  return values.size() > 1;
}

std::vector<std::size_t> DifferingFields(const std::vector<const ParaPlace*>& places) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < kParaFieldCount; ++i)
    if (FieldDiffers(places, i)) out.push_back(i);
  return out;
}
