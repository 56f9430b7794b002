#pragma once
// Where the module finds its settings and writes its log. A pilot who installed into the
// simulator's own folder has .\Config\Export\Brasselin.ini in the folder the simulator runs
// in, and keeps it: that file is read first, with the log beside it. Without it the module
// reads Brasselin.ini from the folder it was loaded from (an install in the user's Saved
// Games folder) and writes its log there, also when there is no settings file at all, so that
// nothing is written into the simulator's folder. The settings file named is also where a
// gauge that the pilot moves is saved.
#include <string>

struct ModuleFiles {
    enum class Place { WorkingFolder, ModuleFolder, Nowhere };
    std::string Settings;  // the settings file to read and to save into
    std::string Log;       // the log
    Place Found = Place::Nowhere;  // where the settings file was found
};

// moduleFolder ends in a separator, or is empty when it is not known; exists tells whether a
// file of that name exists.
ModuleFiles ChooseModuleFiles(const std::string& moduleFolder, bool (*exists)(const char*));
