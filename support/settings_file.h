#pragma once
// The settings file (.\Config\Export\Brasselin.ini, or Brasselin.ini beside the module): formatted reads with trailing comments
// removed and $[name] macros expanded, formatted writes, and the raw lines of [RADAR_DATA].
// The file is opened anew by every read and write, so edits made while the simulator runs
// are seen by later reads.
#include <cstddef>
#include <cstdint>

class SETTINGS_FILE {
public:
    static constexpr size_t kValueSize = 512;       // a value is at most 511 characters
    static constexpr size_t kExpandLimit = 1023;    // longest text built while expanding
    static constexpr size_t kMacroNameMax = 127;    // name and "]" within 128 characters behind "$["
    static constexpr size_t kFileNameSize = 1024;   // a full path in UTF-8, with the terminator

    struct MacroEntry {
        const char* Name;
        const char* Value;
    };

    // Reads the section "macros". A name that does not fit kFileNameSize is no file: reads
    // give nothing and writes go nowhere (never to a file of a name cut short).
    explicit SETTINGS_FILE(const char* fileName);
    ~SETTINGS_FILE();
    SETTINGS_FILE(const SETTINGS_FILE&) = delete;
    SETTINGS_FILE& operator=(const SETTINGS_FILE&) = delete;

    // Reads (section, key), cleans and expands it, and parses it with a scanf format into
    // up to twelve result pointers. Returns the number of converted fields, 0 when the key
    // has no value.
    int ReadFormatted(const char* section, const char* key, const char* format, ...);

    // Formats the values printf-style (cut to 511 characters) and writes them as the key's
    // value. False when the file could not be written.
    bool WriteFormatted(const char* section, const char* key, const char* format, ...);

    // Replaces macro references in text (a buffer of at least kValueSize bytes) in place;
    // returns the new length.
    size_t ExpandMacros(char* text);

    // Lines of the section "RADAR_DATA" as name=values, in file order.
    unsigned CountRadarLines();
    int GetRadarLine(unsigned index, char* buffer, size_t size);

    const char* FileName() const { return FileName_; }
    uint32_t MacroCount() const { return MacroCount_; }
    const MacroEntry* Macros() const { return MacroTable_; }

private:
    char FileName_[kFileNameSize];
    char* MacroText_ = nullptr;
    uint32_t MacroCount_ = 0;
    MacroEntry* MacroTable_ = nullptr;

    void ReadMacros();
};

// Removes a trailing ";" or "//" comment and the blanks and tabs before it, in place,
// unless the comment starts the value or stands behind blanks only.
void CutTrailingComment(char* value);
