#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "platform/network_manager_bus.hpp"
#include "platform/network_manager_profiles.hpp"

namespace vellicord::nm {

// NetworkManager's saved profiles as a phone book. It follows profiles being
// added, changed and removed while NetworkManager runs.
class PhoneBook : public QObject {
    Q_OBJECT

  public:
    explicit PhoneBook(Bus& bus);

    void Reload();
    void Clear();
    const std::vector<std::string>& Entries() const { return entries_; }
    // The object path of the profile with this id, "" when there is none.
    QString PathOf(const std::string& id) const;

  private slots:
    void OnProfilesChanged();

  private:
    std::optional<Profile> Load(const QString& path) const;

    Bus& bus_;
    std::vector<Profile> profiles_;
    std::vector<std::string> entries_;
};

}  // namespace vellicord::nm
