#pragma once

namespace vellicord::help_text {

// The help shown on each tab of the configuration dialog: paragraphs of a
// heading line and a few explaining lines, separated by an empty line.
extern const char* const PhoneBookEntry;
extern const char* const DynamicDns;
extern const char* const DnsResolutionCheck;
extern const char* const LaunchProgram;
extern const char* const Smtp;
extern const char* const P2P;
extern const char* const Alerts;
// The "About" tab: what the program is, the disclaimer and the credits.
extern const char* const About;

}  // namespace vellicord::help_text
