#pragma once

#include <string>
#include <vector>

#include "tray/tray_area_events.hpp"

namespace vellicord::fakes {

// A tray host that writes down each event it hears, e.g. "MouseDown 2".
class RecordingTrayAreaEvents : public TrayAreaEvents {
  public:
    void MouseMove() override { raised.push_back("MouseMove"); }
    void MouseDown(std::int16_t Button) override {
        raised.push_back("MouseDown " + std::to_string(Button));
    }
    void MouseUp(std::int16_t Button) override {
        raised.push_back("MouseUp " + std::to_string(Button));
    }
    void DblClick() override { raised.push_back("DblClick"); }

    std::vector<std::string> raised;
};

}  // namespace vellicord::fakes
