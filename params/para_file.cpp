// Parameter files in the INI format: the bytes parsed into a record here,
// the file read and written through the INI file layer.
#include "params/para_file.h"

#include <cstdint>

#include "com232/hardware.h"
#include "com232/sensor_context.h"
#include "com232/parameter_fields.h"
#include "platform/toolbox/ini_file_io.h"
#include "platform/toolbox/ini_text.h"

namespace {

constexpr int kBadPath = -3;           // as Ini_WriteToFile answers an empty path
constexpr int kNotAnInteger = -4;      // as Ini_GetInt answers such a value

}  // namespace

ParaFileParse ParseParaFile(std::string_view bytes, const ParameterRecord& base) {
  return ParaFromIni(qx::ini::parse(bytes).ini, base);
}

ParaFileParse ParaFromIni(const IniFile& ini, const ParameterRecord& base) {
  ParaFileParse out{base, {}, {}};
  out.results.fill(0);
  const qx::ini::ItemIndex sets[2] = {{ini, "PARA0"}, {ini, "PARA1"}};
  const auto& fields = ParaFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const IniItem* item = sets[std::string_view(fields[i].section) == "PARA0" ? 0 : 1].find(fields[i].key);
    if (!item) continue;
    const auto parsed = qx::ini::parseInt(item->value);
    switch (parsed.status) {
      case qx::ini::IntStatus::kEmpty: break;
      case qx::ini::IntStatus::kInvalid:
        out.results[i] = kNotAnInteger;
        out.problems.push_back({item->line, fields[i].section, fields[i].key, item->value});
        break;
      case qx::ini::IntStatus::kValid:
        // 16-bit fields take the low 16 bits; the 32-bit fields, written
        // signed, get the same 32 bits back.
        SetFieldValue(fields[i], out.record, static_cast<std::uint32_t>(parsed.value));
        out.results[i] = 1;
        break;
    }
  }
  return out;
}

std::string ParaFileProblemText(const ParaFileProblem& problem) {
  return "line " + std::to_string(problem.line) + ", [" + problem.section + "] " + problem.key + ": \"" +
         problem.text + "\" is not a whole number";
}

std::string FormatParaFile(const ParameterRecord& record) {
  IniFile ini;
  for (const ParaField& f : ParaFields()) {
    IniSection* section = qx::ini::findSection(ini, f.section);
    if (!section) section = &ini.sections.emplace_back(IniSection{f.section, {}});
    // The 32-bit fields are written signed; reading restores the same bits.
    section->items.push_back(IniItem{f.key, std::to_string(static_cast<std::int32_t>(FieldValue(f, record))), 0});
  }
  return qx::ini::format(ini);
}

int SendParaToFileI(const ParameterRecord& record, const char* path) {
  if (!path || !*path) return kBadPath;
  return qx::ini::replaceFile(path, FormatParaFile(record));
}

int ReadParaFromFileI(ParameterRecord& record, const char* path) {
  std::string bytes;
  if (const int rc = qx::ini::readBytes(path, bytes); rc < 0) return rc;
  if (Sensor().HWTYPE == 1 || Sensor().HWTYPE == 3) record = ParseParaFile(bytes, record).record;
  return 0;
}

int ReadParaFileFields(const char* path, ParameterRecord& record, ParaFileResults& results) {
  results.fill(0);
  std::string bytes;
  if (const int rc = qx::ini::readBytes(path, bytes); rc < 0) return rc;
  const ParaFileParse parsed = ParseParaFile(bytes, record);
  record = parsed.record;
  results = parsed.results;
  return 0;
}
