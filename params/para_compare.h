// Comparing parameter sets field by field: the values one place holds (the
// panels, the sensor's RAM or EEPROM, a parameter file) and which fields
// disagree.  Used by the compare panel and the command line.
#pragma once

#include <string>
#include <vector>

#include "com232/parameter.h"
#include "com232/parameter_fields.h"
#include "params/para_file.h"

// One place's values.  A place that was not read is absent; a file may
// lack fields or hold values that are no number.
struct ParaPlace {
  bool present = false;
  ParameterRecord record{};
  bool isFile = false;
  ParaFileResults fileResults{};  // isFile: per field, above 0 read
};

// The value of a field in a place as a text: the number (um-Slope and
// um-Offset signed, as parameter files write them), "-" for a place not
// read, "missing" or "invalid" (no integer) for a file that does not give it.
std::string PlaceText(const ParaPlace& place, std::size_t field);
// True when the places that hold the field disagree, or a file lacks it.
bool FieldDiffers(const std::vector<const ParaPlace*>& places, std::size_t field);
// The indices (into ParaFields()) of the fields that differ.
std::vector<std::size_t> DifferingFields(const std::vector<const ParaPlace*>& places);
