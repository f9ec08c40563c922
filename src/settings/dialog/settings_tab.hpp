#pragma once

#include <QWidget>

#include "settings/settings_form.hpp"

namespace vellicord {

// A tab of the configuration dialog that shows and edits some of the settings.
class SettingsTab : public QWidget {
  public:
    // Puts the form's values into this tab's controls.
    virtual void Show(const SettingsForm& form) = 0;
    // Takes this tab's values from its controls into the form.
    virtual void Collect(SettingsForm& form) const = 0;
};

}  // namespace vellicord
