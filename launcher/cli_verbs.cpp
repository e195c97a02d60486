// identify, get, send, compare, record and video.
#include "launcher/cli_verbs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "com232/blocks.h"
#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/csv.h"
#include "display/export.h"
#include "launcher/cli_link.h"
#include "launcher/record_stream.h"
#include "params/para_compare.h"
#include "com232/parameter_fields.h"
#include "params/para_file.h"
#include "params/param_audit.h"
#include "params/transfer.h"
#include "platform/clock.h"
#include "platform/ui_automation.h"
#include "recorder/record_file.h"
#include "recorder/recorder.h"
#include "shell/session_state.h"

namespace qx::cli {
namespace {

// The pause GET and SEND make between the two sets.
constexpr double kSetPause = 0.1;

const char* MemoryName(bool eeprom) { return eeprom ? "EEPROM" : "RAM"; }

// Any path that stat succeeds on counts, a directory included.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// kOk when the output file may be written: it is new, or --force was given.
int MayWrite(const Options& o) {
  // An empty file name passes; Video then writes to standard output.
  if (o.file.empty() || !Exists(o.file) || o.force) return kOk;
  Say(o.file + " exists; add --force to replace it");
  return kCannotWrite;
}

// The file holds every field as an integer; the bad ones are said.
int CheckParameterFile(const std::string& path, ParameterRecord& record, ParaFileResults& results) {
  // A result above 0 is a good field, 0 a missing one, and below 0 one that is not an integer.
  // Fields are read into the caller's record, so callers pass a copy they can throw away.
  if (ReadParaFileFields(path.c_str(), record, results) < 0) {
    Say("cannot read the parameter file " + path);
    return kBadFile;
  }
  // The first few bad fields by name, the rest counted.
  constexpr int kNamed = 4;
  std::string bad;
  int count = 0;
  for (std::size_t i = 0; i < kParaFieldCount; ++i) {
    if (results[i] > 0) continue;
    const ParaField& f = ParaFields()[i];
    // count keeps rising past kNamed. With 6 bad fields, four are named and " and 2 more" is
    // added.
    if (count++ < kNamed)
      bad += std::string(bad.empty() ? "" : ", ") + "[" + f.section + "] " + f.key +
             (results[i] == 0 ? " missing" : " not an integer");
  }
  if (count == 0) return kOk;
  if (count > kNamed) bad += " and " + std::to_string(count - kNamed) + " more";
  Say("the parameter file " + path + " does not hold every field as an integer: " + bad);
  return kBadFile;
}

// softversion 123 gives "1.23": 123/100 = 1, 123%100/10 = 2, 123%10 = 3.
std::string Version() {
  return std::to_string(Sensor().softversion / 100) + "." + std::to_string(Sensor().softversion % 100 / 10) +
         std::to_string(Sensor().softversion % 10);
}

}  // namespace

// Both sets of one memory into `into` with GET's exchanges.
int ReadBothSets(bool eeprom, ParameterRecord& into) {
  // into starts as a copy of the sensor's current record, and then each set is pulled into it.
  into = Sensor().parameter;
  for (std::uint16_t set : {0, 1}) {
    if (!PullSensorSet(eeprom ? EEPROM : RAM, set, into)) {
      Say("the sensor on " + DeviceName() + " did not answer the read of PARA" + std::to_string(set) +
          " from its " + MemoryName(eeprom));
      return kSilentSensor;
    }
    // The pause also follows the last set, so the next exchange starts after it too.
    Delay(kSetPause);
  }
  return kOk;
}

int Identify() {
  // Texts from the sensor are Latin-1 (µ is one byte); standard output is UTF-8.
  std::printf("Identification: %s\n", CsvText(Sensor().szVersion).c_str());
  std::printf("Firmware: %s\n", Version().c_str());
  std::printf("CCD type: %u\nHardware type: %u\nPixels: %u\n", Sensor().ccdtype, Sensor().hwtype,
              Sensor().ccdvirtpixel);
  // Null or empty catalogue lines are skipped.
  if (const CatalogueRow* row = FindCatalogueRow(Sensor().ccdtype, Sensor().hwtype, Sensor().softversion))
    for (const char* line : row->lines)
      if (line && *line) std::printf("Hardware: %s\n", CsvText(line).c_str());
  return kOk;
}

int Get(const Options& o) {
  if (const int code = MayWrite(o)) return code;
  ParameterRecord sets{};
  if (const int code = ReadBothSets(o.eeprom, sets)) return code;
  if (SendParaToFileI(sets, o.file.c_str()) < 0) {
    Say("cannot write " + o.file);
    return kCannotWrite;
  }
  return kOk;
}

// The whole file is checked into the copy `check` first. Only then is the hardware family tested
// and the file loaded into the sensor's own record, so a bad file changes nothing.
int Send(const Options& o) {
  ParameterRecord check = Sensor().parameter;
  ParaFileResults results{};
  if (const int code = CheckParameterFile(o.file, check, results)) return code;
  // The program loads parameter files only for the hardware families it knows.
  if (Sensor().HWTYPE != 1 && Sensor().HWTYPE != 3) {
    Say("the sensor on " + DeviceName() + " is of a hardware family parameter files are not loaded for");
    return kRefusedSensor;
  }
  ReadParaFromFileI(Sensor().parameter, o.file.c_str());
  for (std::uint16_t set : {0, 1}) {
    // The pause goes between the two sets only. If set 0 fails, set 1 is never sent.
    if (set == 1) Delay(kSetPause);
    PushSEND(o.eeprom ? EEPROM : RAM, set);
    if (!LastTransferOk()) {
      // Here LastTransferOk() is false, so the failed send is audited before the early return.
      AuditParameterSend(o.eeprom ? EEPROM : RAM, LastTransferOk());
      Say("the sensor on " + DeviceName() + " did not answer the write of PARA" + std::to_string(set) +
          " into its " + MemoryName(o.eeprom));
      return kSilentSensor;
    }
  }
  AuditParameterSend(o.eeprom ? EEPROM : RAM, LastTransferOk());
  return kOk;
}

// The file's record starts from the sensor's in-memory record. The sensor side is read fresh, and
// one line is printed for each field that differs.
int Compare(const Options& o) {
  ParaPlace file;
  file.present = true;
  file.isFile = true;
  file.record = Sensor().parameter;
  if (const int code = CheckParameterFile(o.file, file.record, file.fileResults)) return code;
  ParaPlace sensor;
  sensor.present = true;
  if (const int code = ReadBothSets(o.eeprom, sensor.record)) return code;
  const std::vector<std::size_t> differing = DifferingFields({&sensor, &file});
  for (std::size_t i : differing)
    std::printf("%s: %s %s, file %s\n", ParaFields()[i].key, MemoryName(o.eeprom),
                PlaceText(sensor, i).c_str(), PlaceText(file, i).c_str());
  if (differing.empty()) return kOk;
  // For example: "1 field of the RAM differs from" or "3 fields of the EEPROM differ from".
  Say(std::to_string(differing.size()) + (differing.size() == 1 ? " field" : " fields") + " of the " +
      MemoryName(o.eeprom) + (differing.size() == 1 ? " differs from " : " differ from ") + o.file);
  return kDiffers;
}

int Record(const Options& o) {
  if (const int code = MayWrite(o)) return code;
  // With an empty --out, the recorder writes a temporary file that is copied to standard output.
  RecordStream stream(o.file);
  if (!stream.ready()) {
    Say("cannot make a temporary record file");
    return kCannotWrite;
  }
  // STATIC(REC): polls at the interval; an existing file is replaced (--force).
  RecordRequest request;
  request.path = stream.path();
  request.mode = 0;
  request.interval = o.interval;
  request.samples = static_cast<std::uint16_t>(o.samples);
  // MayWrite has already refused an existing file without --force, so the recorder does not ask
  // again.
  request.askBeforeReplacing = false;
  // Copying starts before RecordSamples so that lines appear while events are processed during the
  // recording. finish() then copies whatever remains.
  stream.start();
  const RecordResult result = RecordSamples(request);
  stream.finish();
  switch (result.ending) {
    case RecordEnding::Completed: return kOk;
    case RecordEnding::WriteError:
    case RecordEnding::NotStarted:
      Say("cannot write the record file " + stream.path());
      return kCannotWrite;
    // Every other ending is reported as a silent sensor, with the count of samples that were
    // recorded.
    default:
      Say("the sensor on " + DeviceName() + " stopped answering after " + std::to_string(result.count) +
          " samples; the lines recorded are kept");
      return kSilentSensor;
  }
}

int Video(const Options& o) {
  if (const int code = MayWrite(o)) return code;
  Sensor().src_flag = 0;
  // The comma operator runs CopyPPtoRAW36 before ReadData64Blocks. Both run only when PushGETRAW
  // returned 8, and ReadData64Blocks must then return 1.
  if (PushGETRAW() != 8 || (CopyPPtoRAW36(), ReadData64Blocks(0)) != 1) {
    Say("the sensor on " + DeviceName() + " did not send its profile");
    return kSilentSensor;
  }
  const std::string csv = ProfileCsv();
  if (o.file.empty()) {
    std::fwrite(csv.data(), 1, csv.size(), stdout);
    return kOk;
  }
  if (WriteCsvFile(o.file, csv) < 0) {
    Say("cannot write " + o.file);
    return kCannotWrite;
  }
  return kOk;
}

}  // namespace qx::cli
