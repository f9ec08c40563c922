/*
 * The help paragraphs shown read-only beside the settings tabs, as UTF-8 text that the tabs pass
 * through QString::fromUtf8. Each text is a run of paragraphs: a heading line ending in a colon,
 * then its explanation, with blank lines between paragraphs, so the plain-text view needs no
 * markup. The texts only describe behaviour; nothing here reads the settings or changes what the
 * program does.
 */
#include "settings/dialog/help_texts.hpp"

namespace vellicord::help_text {

// Help for the connection settings: automatic dialling at start, reconnecting with a growing wait,
// the two reboot counters (where 0 means never restart), and the autostart entry used at login.
const char* const PhoneBookEntry =
    "The connection to keep up is one of the NetworkManager connection profiles of this "
    "computer; choose it under Connection.\n"
    "\n"
    "Auto dial at startup:\n"
    "Activates the chosen connection when Vellicord starts and the line is not up yet.\n"
    "\n"
    "Keep connected:\n"
    "Activates the connection again whenever the line is found down. The wait between "
    "attempts grows with every failed attempt.\n"
    "\n"
    "Maximum Reboot Count:\n"
    "How many times in a row the computer may be restarted when the connection cannot be "
    "made. 0 never restarts the computer.\n"
    "\n"
    "Current Reboot Count:\n"
    "How many restarts have been made since the last good connection. It goes back to 0 "
    "by itself once a connection is made; \"Reset Counter\" sets it to 0 now.\n"
    "\n"
    "Failures before Reboot:\n"
    "How many failed attempts in a row lead to a restart of the computer.\n"
    "\n"
    "Start when I log in:\n"
    "Starts Vellicord with your desktop session, through an XDG autostart entry.";

// Shown by DynamicDnsTab. Its headings follow the tab's check box and editor labels, and it tells
// the user that the password is stored scrambled.
const char* const DynamicDns =
    "Update Dynamic DNS:\n"
    "Keeps the host names below pointing at the address of the line, so the computer can be "
    "reached by name while its address changes.\n"
    "\n"
    "Dynamic DNS Service:\n"
    "The service that holds the host name: DtDNS or DynDNS.\n"
    "\n"
    "User name:\n"
    "Your account name with the service. DtDNS needs none.\n"
    "\n"
    "DNS host name:\n"
    "The full host name registered with the service, for example home.example.org.\n"
    "\n"
    "DNS password:\n"
    "The password of the account or host. It is kept scrambled in the settings file.\n"
    "\n"
    "Check period (minutes):\n"
    "How often the address is checked and, when it has changed, sent to the service.";

// Help for the host-check settings. It warns that a misspelt host fails every check and makes the
// line restart over and over, and points the user to "Test" to catch this.
const char* const DnsResolutionCheck =
    "Check DNS resolution:\n"
    "While the line is up, checks now and then that the host names in the list can be "
    "reached, to find a line that is up but does not carry traffic.\n"
    "\n"
    "Host Name:\n"
    "A host that is normally always up, for example your provider's web server. Check the "
    "spelling with \"Test\": a misspelt name fails every time and makes the line be "
    "restarted over and over.\n"
    "\n"
    "Check period (minutes):\n"
    "How often the hosts are checked.\n"
    "\n"
    "Auto reconnect on failure:\n"
    "Restarts the connection when none of the hosts can be reached.\n"
    "\n"
    "Reboot on subsequent failure:\n"
    "Restarts the computer when the hosts still cannot be reached after reconnecting.\n"
    "\n"
    "Failures before Reboot:\n"
    "How many failed checks in a row lead to the restart of the computer.";

// Help for the list of programs that are started once, in list order, after the first connection.
const char* const LaunchProgram =
    "Launch Program on first connect:\n"
    "Starts the programs in the list once, after the first connection that Vellicord sees.\n"
    "\n"
    "Program list:\n"
    "The programs to start, in order. Add a program with \"Add\" and choose its file; select "
    "a line and press \"Remove\" to take it off the list.";

// Help for the mail report. It gives the usual ports 25, 587 and 465, and explains the
// double-click edit, where an entry returns to the fields until "Add" puts it back.
const char* const Smtp =
    "Send E-mail on connect:\n"
    "Mails a short report, with the new address of the line, to every recipient in the list "
    "each time the connection is made.\n"
    "\n"
    "To:\n"
    "The address the report goes to.\n"
    "\n"
    "From:\n"
    "The sender address the report carries.\n"
    "\n"
    "SMTP Server:\n"
    "The name or address of the mail server that sends the report.\n"
    "\n"
    "Port:\n"
    "The server's port: usually 25, 587 for submission, or 465 for a secure connection.\n"
    "\n"
    "UserName:\n"
    "Your account name on the server; leave it empty when the server needs no log-in.\n"
    "\n"
    "Password:\n"
    "The account password, kept scrambled in the settings file. Double-click an entry to "
    "change it: the entry comes back into the fields, press \"Add\" to put it back.";

// Help for restarting the file-sharing program when its temporary folder holds files with the
// given extension.
const char* const P2P =
    "Restart P2P app when uncomplete files present:\n"
    "After a connection is made, starts your file-sharing program again when its temporary "
    "folder holds unfinished downloads.\n"
    "\n"
    "Exe path:\n"
    "The program file of the file-sharing program.\n"
    "\n"
    "P2P Temp path:\n"
    "The folder where the program keeps its unfinished downloads.\n"
    "\n"
    "File Extension:\n"
    "The file extension of unfinished downloads, for example .part.";

// Shown by AlertsTab. Its example range, 22:00 to 08:00, is also the starting range of the tab's
// pickers, and it tells the user a range may run past midnight.
const char* const Alerts =
    "Internal Speaker Beep on disconnect:\n"
    "Sounds the computer's speaker while the line is down.\n"
    "\n"
    "Exclude time range:\n"
    "Days and times when the speaker stays silent, for example at night. A range may run "
    "past midnight, such as 22:00 to 08:00.\n"
    "\n"
    "Net Send on disconnect:\n"
    "Sends a message to a user or computer when the line is lost. A message for this "
    "computer or for you shows as a desktop notification.";

// The about text: what the program does, a disclaimer, and the libraries it is built with.
const char* const About =
    "Vellicord keeps an unreliable internet connection up: it activates a NetworkManager "
    "connection, watches the line, reconnects when it drops, checks that hosts can be "
    "reached, keeps dynamic DNS records current, mails a report and keeps daily logs.\n"
    "\n"
    "Disclaimer:\n"
    "This program is provided as it is, without warranty of any kind. It can restart the "
    "connection and the computer; you use it at your own risk.\n"
    "\n"
    "Credits:\n"
    "Built with Qt, libcurl and libxml2; it talks to NetworkManager over D-Bus.";

}  // namespace vellicord::help_text
