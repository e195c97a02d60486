// Parameter files in the INI format.
#include "params/para_file.h"

#include <cstdint>

#include "com232/hardware.h"
#include "params/para_fields.h"
#include "platform/ini.h"

namespace {

// Gets every field of the table from a read file object into `record`
// where the get succeeds; the get's result per field into `results`.
void GetFields(IniText ini, ParameterRecord& record, ParaFileResults* results) {
  const auto& fields = ParaFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    int value = 0;
    const int got = Ini_GetInt(ini, fields[i].section, fields[i].key, &value);
    // 16-bit fields take the low 16 bits; the 32-bit fields, written
    // signed, get the same 32 bits back.
    if (got > 0) SetFieldValue(fields[i], record, static_cast<std::uint32_t>(value));
    if (results) (*results)[i] = got;
  }
}

}  // namespace

int SendParaToFileI(const ParameterRecord& record, const char* path) {
  IniText ini = Ini_New(0);
  // The 32-bit fields are written signed; reading restores the same bits.
  for (const ParaField& f : ParaFields())
    Ini_PutInt(ini, f.section, f.key, static_cast<std::int32_t>(FieldValue(f, record)));
  int result = Ini_WriteToFile(ini, path);
  Ini_Dispose(ini);
  return result;
}

int ReadParaFromFileI(ParameterRecord& record, const char* path) {
  IniText ini = Ini_New(0);
  const int result = Ini_ReadFromFile(ini, path);
  if (result >= 0 && (HWTYPE == 1 || HWTYPE == 3)) GetFields(ini, record, nullptr);
  Ini_Dispose(ini);
  return result < 0 ? result : 0;
}

int ReadParaFileFields(const char* path, ParameterRecord& record, ParaFileResults& results) {
  IniText ini = Ini_New(0);
  const int read = Ini_ReadFromFile(ini, path);
  results.fill(0);
  if (read >= 0) GetFields(ini, record, &results);
  Ini_Dispose(ini);
  return read;
}
