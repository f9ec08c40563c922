#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ports/notify_icon_shell.hpp"

namespace vellicord::fakes {

// A notification area that records every call. Like the real one it holds
// one icon per identifier: it refuses a modify or delete for an icon that is
// not there. The test raises mouse messages itself.
class RecordingNotifyIconShell : public NotifyIconShell {
  public:
    enum class Call { Add, Modify, Delete };
    struct Entry {
        Call call;
        NotifyIconData record;
        bool accepted;
    };
    static constexpr std::uint32_t kWindowHandle = 0x2A0C;

    std::uint32_t WindowHandle() const override { return kWindowHandle; }
    void SetEvents(NotifyIconEvents* events) override { events_ = events; }

    bool Add(const NotifyIconData& record) override {
        const bool accepted = !shown_.has_value();
        if (accepted)
            shown_ = record;
        return Keep(Call::Add, record, accepted);
    }
    bool Modify(const NotifyIconData& record) override {
        const bool accepted = IsShown(record);
        if (accepted) {
            if (record.uFlags & notify_icon::NIF_ICON)
                shown_->hIcon = record.hIcon;
            if (record.uFlags & notify_icon::NIF_TIP)
                shown_->szTip = record.szTip;
        }
        return Keep(Call::Modify, record, accepted);
    }
    bool Delete(const NotifyIconData& record) override {
        const bool accepted = IsShown(record);
        if (accepted)
            shown_.reset();
        return Keep(Call::Delete, record, accepted);
    }

    void Raise(std::uint32_t message) {
        if (events_ != nullptr)
            events_->ShellMessage(message);
    }

    // The icon as the notification area shows it now, if any.
    const std::optional<NotifyIconData>& Shown() const { return shown_; }
    bool HasEvents() const { return events_ != nullptr; }

    std::vector<Entry> calls;

  private:
    bool IsShown(const NotifyIconData& record) const {
        return shown_.has_value() && shown_->uID == record.uID && shown_->hWnd == record.hWnd;
    }
    bool Keep(Call call, const NotifyIconData& record, bool accepted) {
        calls.push_back({call, record, accepted});
        return accepted;
    }

    NotifyIconEvents* events_ = nullptr;
    std::optional<NotifyIconData> shown_;
};

}  // namespace vellicord::fakes
