/*
 * Builds a Config from a catalogue row chosen by name or by number. Also makes the default object
 * motions, scaled to a row's virtPixels.
 */
#include "sim/core/config.h"

namespace qxsim {

std::optional<Config> Config::forModel(std::string_view name, std::optional<std::uint16_t> firmware) {
  // Without a firmware, the name is tried first with 316, which matches the Other or Any row, and
  // only then with 310. So a name shared by two rows picks the Other row. When a firmware is
  // given, only that firmware's rule decides.
  std::optional<Model> model = modelByName(name, firmware.value_or(316));
  if (!model && !firmware) model = modelByName(name, 310);
  if (!model) return std::nullopt;
  Config config;
  config.model = *model;
  // A name found through the 310 fallback gets that row's typical firmware, 310.
  config.firmware = firmware.value_or(typicalFirmware(*model));
  return config;
}

std::optional<Config> Config::forRow(int row) {
  std::optional<Model> model = modelByRow(row);
  if (!model) return std::nullopt;
  Config config;
  config.model = *model;
  // A row chosen by number always takes its typical firmware, 310 or 316.
  config.firmware = typicalFirmware(*model);
  return config;
}

Motion stillMotion(const Model& model) {
  return Motion::still(model.virtPixels * 0.5, model.virtPixels * 0.2);
}

Motion sweepMotion(const Model& model) {
  return Motion::sweep(model.virtPixels * 0.3, model.virtPixels * 0.7, 6.0, model.virtPixels * 0.2);
}

Motion swapMotion(const Model& model) {
  return Motion::sweep(model.virtPixels * 0.3, model.virtPixels * 0.7, 6.0,
                       std::vector<double>{model.virtPixels * 0.2, model.virtPixels / 3.0});
}

}  // namespace qxsim
