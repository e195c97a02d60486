/*
 * Turns the argument list into Options. A single pass takes the flags and the name/value pairs.
 * Sensor choices go into a Request, and overrides go into separate optionals. After the pass, the
 * model or catalogue row is resolved into a Config, and the overrides are laid on top of it. Any
 * bad value returns at once with a message. --help and --version return before any requirement is
 * checked, so they need no --link. helpText builds the usage text from fixed lines, the catalogue
 * and the fault help.
 */
#include "sim/tool/options.h"

#include <charconv>
#include <cstdlib>

namespace qxsim::tool {
namespace {

// What the arguments asked for, before the config is put together.
struct Request {
  std::optional<std::string> model;
  // Excludes model; parseOptions refuses both together.
  std::optional<int> row;
  std::optional<std::uint16_t> firmware;
  std::string motion = "still";
  std::optional<double> width;  // pixels of the object standing still
};

// Parses an integer with from_chars. It refuses empty text, leading whitespace, trailing
// characters and out-of-range values. For std::uint16_t, "70000" and "-1" both give nullopt.
template <typename T>
std::optional<T> number(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// strtod needs a NUL-terminated string, hence the copy. Trailing text and negative values are
// refused. Zero passes here, and each caller decides whether zero is allowed.
std::optional<double> real(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || value < 0) return std::nullopt;
  return value;
}

// An empty options field tells main that parsing failed.
Parsed fail(std::string message) { return {std::nullopt, std::move(message)}; }

// A row goes through forRow, and the firmware override is then written over the row's value.
// Without a row, the model name, defaulting to "QX-25", and the optional firmware go to forModel.
// An unknown model or row gives nullopt.
std::optional<Config> baseConfig(const Request& request) {
  if (request.row) {
    auto config = Config::forRow(*request.row);
    if (config && request.firmware) config->firmware = *request.firmware;
    return config;
  }
  return Config::forModel(request.model.value_or("QX-25"), request.firmware);
}

}  // namespace

Parsed parseOptions(std::span<const std::string_view> args) {
  Options options;
  Request request;
  std::optional<int> baud;
  std::optional<Series> series;
  std::optional<double> in0Period;
  std::optional<std::uint64_t> seed;
  std::optional<double> noise;
  std::string idText;
  // Valueless flags are handled first. Every other name takes the next argument as its value. A
  // lone unknown name at the end is therefore reported as "unknown option or missing value".
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view name = args[i];
    if (name == "--help" || name == "-h") { options.help = true; continue; }
    if (name == "--version") { options.version = true; continue; }
    if (name == "--log") { options.log = true; continue; }
    if (i + 1 >= args.size()) return fail(std::string(name) + ": unknown option or missing value");
    const std::string_view value = args[++i];
    // The message quotes both the option and the refused value.
    const auto bad = [&] { return fail(std::string(name) + ": bad value '" + std::string(value) + "'"); };
    // When an option is repeated, the last value wins; only --fault adds to a list.
    if (name == "--link") options.link = value;
    else if (name == "--control") options.control = value;
    else if (name == "--model") request.model = std::string(value);
    else if (name == "--row") { if (!(request.row = number<int>(value))) return bad(); }
    else if (name == "--firmware") { if (!(request.firmware = number<std::uint16_t>(value))) return bad(); }
    else if (name == "--baud") { if (!(baud = number<int>(value))) return bad(); }
    else if (name == "--motion") { if (value != "still" && value != "sweep" && value != "swap") return bad(); request.motion = value; }
    else if (name == "--width") { if (!(request.width = real(value)) || *request.width <= 0) return bad(); }
    else if (name == "--series") { if (!(series = seriesByName(value))) return bad(); }
    else if (name == "--id-text") idText = value;
    else if (name == "--in0-period") { if (!(in0Period = real(value))) return bad(); }
    else if (name == "--seed") { if (!(seed = number<std::uint64_t>(value))) return bad(); }
    else if (name == "--noise") { if (!(noise = real(value)) || *noise < 0 || *noise > 100) return bad(); }
    else if (name == "--seconds") { auto s = real(value); if (!s) return bad(); options.seconds = *s; }
    else if (name == "--fault") { auto f = parseFault(value); if (!f) return bad(); options.faults.push_back(*f); }
    else return fail(std::string(name) + ": unknown option");
  }
  // Here options.config is still default-constructed.
  if (options.help || options.version) return {options, {}};
  if (options.link.empty()) return fail("--link PATH is required");
  // Both options together are refused, even when they would pick the same sensor.
  if (request.model && request.row) return fail("give --model or --row, not both");
  auto config = baseConfig(request);
  if (!config) return fail("no such model or row (see --help)");
  options.config = *config;
  // The overrides apply after the base config, so each one replaces the model's or row's default.
  if (baud) options.config.baudCode = *baud;
  if (series) options.config.series = *series;
  if (in0Period) options.config.in0Period = *in0Period;
  if (seed) options.config.seed = *seed;
  if (noise) options.config.noiseScale = *noise;
  // Assigned every time, so it is empty when --id-text was not given.
  options.config.idText = idText;
  const Model& model = options.config.model;
  if (request.width && request.motion != "still") return fail("--width goes with --motion still");
  // The width must be strictly below virtPixels. With 1000 virtual pixels, 999.5 passes and 1000
  // fails.
  if (request.width && *request.width >= model.virtPixels) return fail("--width: wider than the scale");
  // An explicit width gives a still object centred at half the scale. Otherwise the --motion name
  // picks the motion, with "still" as the default.
  options.config.motion = request.width ? Motion::still(model.virtPixels * 0.5, *request.width)
                        : request.motion == "sweep"  ? sweepMotion(model)
                          : request.motion == "swap" ? swapMotion(model)
                                                     : stillMotion(model);
  return {options, {}};
}

std::string helpText() {
  std::string text =
      "qx-sensor-sim: a virtual line-shadow sensor on a pseudo-terminal.\n"
      "\n"
      "usage: qx-sensor-sim --link PATH [options]\n"
      "  --link PATH         symbolic link to the pty (replaces a stale link)\n"
      "  --model NAME        sensor model (default QX-25)\n"
      "  --row N             catalogue row 1..21 instead of --model\n"
      "  --firmware V        firmware version x 100 (default 316, 310 for 3.10 rows)\n"
      "  --baud CODE         baud-rate code at power-up: 0 9600 .. 4 115200 (default 1)\n"
      "  --motion still|sweep|swap  the object in the measuring section: standing,\n"
      "                      sweeping, or sweeping with two sizes in turn (calibration)\n"
      "  --width PIXELS      the standing object's width (default a fifth of the scale)\n"
      "  --series S          identification: qx, pv, wn, lower, unknown\n"
      "  --id-text TEXT      identification text instead of the generated one\n"
      "  --in0-period S      simulated IN0 trigger every S seconds\n"
      "  --seed N            video noise seed\n"
      "  --noise F           video noise scale: 0 none, 1 the usual (default), up to 100\n"
      "  --fault NAME[=V][@CMD]  switch a fault on (repeatable)\n"
      "  --seconds N         stop after N seconds\n"
      "  --log               print each received frame to stderr\n"
      "  --control FIFO      named pipe (created if missing) of run-time commands:\n"
      "                      fault NAME[=V][@CMD] | clear NAME | clear all | pull | plug |\n"
      "                      baud CODE | power-cycle   (one a line)\n"
      "  -h, --help          show this help and exit\n"
      "  --version           show the version and exit\n"
      "\n"
      "Exit status: 0 stopped by a signal or --seconds; 1 the pseudo-terminal, its\n"
      "link or the control pipe could not be made; 2 wrong command line.\n"
      "\n"
      "Signals: SIGUSR1 pulls the cable (the link vanishes), SIGUSR2 plugs it back.\n"
      "\n"
      "Models (row: name, firmware):\n";
  for (const Model& model : catalogue()) {
    // Turns each model's FirmwareRule into the label used in the model list.
    const char* rule = model.firmware == FirmwareRule::Is310   ? "3.10"
                       : model.firmware == FirmwareRule::Other ? "not 3.10"
                                                               : "any";
    text += "  " + std::to_string(model.row) + ": " + std::string(model.name) + ", " + rule + "\n";
  }
  text += "\nFaults:\n" + faultHelp();
  return text;
}

}  // namespace qxsim::tool
