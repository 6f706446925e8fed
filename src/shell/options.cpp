#include "shell/options.h"

#include <cctype>

namespace {
bool IsApi(const std::string& api) {
  return api == "alsa" || api == "jack" || api == "core" || api == "winmm";
}
}  // namespace

std::string UsageText() {
  return "usage: torvanellix [--midi PORT|virtual|list] [--midi-api alsa|jack|core|winmm]\n"
         "                   [--midi-log FILE] [--virtual-bank FILE] [--virtual-pacing on|off]\n"
         "                   [--drive A=DIR]...\n"
         "                   [--mono] [--help] [--version]\n"
         "\n"
         "  --midi PORT       a MIDI port for input and output: a number from --midi list\n"
         "                    or part of its name; \"virtual\" (the default) is the\n"
         "                    built-in virtual D-50, \"list\" lists the ports and ends\n"
         "  --midi-api API    the MIDI system to use\n"
         "  --midi-log FILE   write every MIDI message in and out to FILE, in hex\n"
         "  --virtual-bank F  fill the virtual D-50's memory from a bank file in any layout\n"
         "  --virtual-pacing  on (the default): the virtual D-50 at MIDI wire speed;\n"
         "                    off: as fast as the program takes it\n"
         "  --drive L=DIR     the directory that drive letter A, B or C stands for\n"
         "  --mono            monochrome colours (also when NO_COLOR is set)\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
      const auto eq = arg.find('=');
      if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        out = arg.substr(eq + 1);
        return true;
      }
      if (i + 1 >= args.size()) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    const std::string name = arg.substr(0, arg.find('='));
    if (name == "--help" || name == "-h") {
      options.Help = true;
    } else if (name == "--version") {
      options.Version = true;
    } else if (name == "--mono") {
      options.Monochrome = true;
    } else if (name == "--midi") {
      if (!value(options.Midi)) return false;
      if (options.Midi.empty()) {
        error = "--midi needs a port, \"virtual\" or \"list\"";
        return false;
      }
    } else if (name == "--midi-api") {
      if (!value(options.MidiApi)) return false;
      if (!IsApi(options.MidiApi)) {
        error = "unknown MIDI API '" + options.MidiApi + "'";
        return false;
      }
    } else if (name == "--midi-log") {
      if (!value(options.MidiLog)) return false;
    } else if (name == "--virtual-bank") {
      if (!value(options.VirtualBank)) return false;
    } else if (name == "--virtual-pacing") {
      std::string pacing;
      if (!value(pacing)) return false;
      if (pacing != "on" && pacing != "off") {
        error = "--virtual-pacing takes on or off";
        return false;
      }
      options.VirtualPaced = pacing == "on";
    } else if (name == "--drive") {
      std::string spec;
      if (!value(spec)) return false;
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(spec[0])));
      if (spec.size() < 3 || spec[1] != '=' || letter < 'A' || letter > 'C') {
        error = "--drive takes A=DIR, B=DIR or C=DIR";
        return false;
      }
      options.Drives.Directories[static_cast<size_t>(letter - 'A')] = spec.substr(2);
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  return true;
}
