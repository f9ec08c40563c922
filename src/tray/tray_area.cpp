/*
 * Keeps one NotifyIconData record and sends it to the shell as Add, Modify or Delete whenever the
 * picture, tooltip or visibility changes. The constructor registers the control as the shell's
 * event sink, and the destructor deletes the icon before unregistering. Each add draws a fresh
 * random identifier, which stays in the record so later Modify and Delete calls name the same
 * icon. Shell messages come back through ShellMessage and become TrayAreaEvents calls on the host.
 */
#include "tray/tray_area.hpp"

#include <algorithm>
#include <random>
#include <utility>

namespace vellicord {
namespace {

using namespace notify_icon;

// Identifiers are drawn from 1 to this value.
constexpr std::uint32_t kLargestIdentifier = 65535;

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    // "  tip \t" gives "tip"; an all-blank text gives an empty view.
    return text.substr(first, last - first + 1);
}

bool IsContinuationByte(char byte) {
    // A UTF-8 continuation byte has the form 10xxxxxx, so it never starts a character.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The tip field keeps room for its NUL, so at most 63 characters of text
// fit. The cut falls between characters, never inside one.
std::string TipField(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i]))
            continue;
        // Only lead bytes are counted; when kTipCharacters - 1 characters are already counted and
        // another one starts at i, the text is cut just before it.
        if (characters == kTipCharacters - 1)
            return std::string(text.substr(0, i));
        ++characters;
    }
    return std::string(text);
}

}  // namespace

TrayArea::RandomSource TrayArea::DefaultRandomSource() {
    // The engine is seeded once and captured by value, and the lambda is mutable so its state
    // moves on between calls.
    return [engine = std::mt19937(std::random_device{}())]() mutable {
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    };
}

TrayArea::TrayArea(NotifyIconShell& shell, RandomSource random)
    : shell_(shell), random_(std::move(random)) {
    shell_.SetEvents(this);
}

TrayArea::~TrayArea() {
    UserControl_Terminate();
    shell_.SetEvents(nullptr);
}

void TrayArea::SetIcon(IconPicture New_Icon) {
    icon_ = New_Icon;
    // Hiding through SetVisible sends Delete only if the icon was shown.
    if (icon_ == IconPicture::None) {
        SetVisible(false);
    } else if (visible_) {
        // Only NIF_ICON is set, so Modify changes the picture alone; while hidden nothing is sent,
        // and AddIcon carries icon_ at the next show.
        record_.uFlags = NIF_ICON;
        record_.hIcon = icon_;
        shell_.Modify(record_);
    }
}

// Sent whether or not the icon is shown: a hidden icon's shell refuses the
// change, and the next add carries the text anyway.
void TrayArea::SetToolTip(std::string_view New_ToolTip) {
    // The trimmed text is what ToolTip() returns and what AddIcon checks for emptiness.
    toolTip_ = std::string(TrimBlanks(New_ToolTip));
    record_.uFlags = NIF_TIP;
    record_.szTip = TipField(toolTip_);
    shell_.Modify(record_);
}

void TrayArea::SetVisible(bool New_Visible) {
    // Setting the same value again makes no shell call, so showing twice never adds two icons.
    if (New_Visible == visible_)
        return;
    visible_ = New_Visible;
    if (visible_)
        AddIcon();
    else
        shell_.Delete(record_);
}

void TrayArea::AddIcon() {
    record_.cbSize = kRecordSize;
    record_.hWnd = shell_.WindowHandle();
    // A new identifier is drawn on each show, and record_ keeps it for the matching Delete.
    record_.uID = DrawIdentifier();
    record_.uFlags = NIF_MESSAGE;
    if (icon_ != IconPicture::None) {
        record_.uFlags |= NIF_ICON;
        record_.hIcon = icon_;
    }
    if (!toolTip_.empty()) {
        record_.uFlags |= NIF_TIP;
        record_.szTip = TipField(toolTip_);
    }
    record_.uCallbackMessage = WM_MOUSEMOVE;
    shell_.Add(record_);
}

std::uint32_t TrayArea::DrawIdentifier() {
    // Integer part of (random x 65535 + 1); the clamp keeps a source that
    // strays outside [0, 1) within 1..65535.
    const double drawn = random_() * kLargestIdentifier + 1;
    return static_cast<std::uint32_t>(std::clamp(drawn, 1.0, double{kLargestIdentifier}));
}

void TrayArea::UserControl_Terminate() {
    shell_.Delete(record_);
}

void TrayArea::ShellMessage(std::uint32_t message) {
    // Until the host sets its events, every shell message is dropped.
    if (events_ == nullptr)
        return;
    switch (message) {
        // Double clicks of either button become one DblClick, which carries no button.
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            events_->DblClick();
            break;
        case WM_LBUTTONDOWN:
            events_->MouseDown(TrayAreaEvents::kLeftButton);
            break;
        case WM_LBUTTONUP:
            events_->MouseUp(TrayAreaEvents::kLeftButton);
            break;
        case WM_RBUTTONDOWN:
            events_->MouseDown(TrayAreaEvents::kRightButton);
            break;
        case WM_RBUTTONUP:
            events_->MouseUp(TrayAreaEvents::kRightButton);
            break;
        case WM_MOUSEMOVE:
            events_->MouseMove();
            break;
        default:
            break;  // middle button and anything else
    }
}

}  // namespace vellicord
