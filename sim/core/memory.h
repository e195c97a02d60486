// The sensor's memory: both parameter sets in RAM and in EEPROM, the stored
// AUTO threshold profile in RAM and EEPROM, the X-FLASH and the baud-rate
// code.  A power cycle refills RAM from EEPROM; EEPROM, X-FLASH and the
// baud-rate code survive it.
#pragma once

#include <array>
#include <cstdint>

#include "sim/core/params.h"
#include "sim/core/xflash.h"

namespace qxsim {

using Curve = std::array<std::uint16_t, 256>;

enum class Store { Ram, Eeprom };

class Memory {
 public:
  Memory(const ParamSet& para0, const ParamSet& para1, const Curve& threshold, int baudCode);

  // Set 0 is PARA0; any other number PARA1.
  ParamSet& para(Store store, int set);
  const ParamSet& para(Store store, int set) const;
  Curve& threshold(Store store);
  const Curve& threshold(Store store) const;
  XFlash& flash() { return flash_; }
  const XFlash& flash() const { return flash_; }

  int baudCode() const { return baudCode_; }
  void setBaudCode(int code) { baudCode_ = code; }

  void powerCycle();

 private:
  struct Bank {
    std::array<ParamSet, 2> sets{};
    Curve threshold{};
  };
  Bank& bank(Store store) { return store == Store::Ram ? ram_ : eeprom_; }
  const Bank& bank(Store store) const { return store == Store::Ram ? ram_ : eeprom_; }

  Bank ram_;
  Bank eeprom_;
  XFlash flash_;
  int baudCode_;
};

}  // namespace qxsim
