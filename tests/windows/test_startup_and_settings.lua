-- The start: a fresh log every time, and whether the window settings are usable.
local T = dofile("check.lua")

T.case("a start without settings writes a fresh log beside the module, and says so first", function()
  T.write_file(T.LOG_BESIDE_MODULE, "junk left by an earlier mission\r\n      30 [00:00:00.000]   stale line\r\n")
  T.write_ini(nil)
  local panels = T.load()
  T.eq(type(panels), "table", "require result")
  T.check(T.LOG ~= T.LOG_WITH_SETTINGS, "the log of a start without settings is " .. T.LOG)
  local log = T.read_log()
  if not log then return end
  T.check(not log.raw:find("junk", 1, true) and not log.raw:find("stale", 1, true), "old log content kept")
  T.eq(log.first[1] and log.first[1].msg, "Tormikade " .. tostring(T.VERSION), "first line")
  local beside = log.header[2]:gsub("log$", "ini")
  T.eq(log.first[2] and log.first[2].msg, "No settings file: none at .\\Config\\Export\\Brasselin.ini nor at " ..
       beside .. "; the panel has its defaults, and a moved gauge is saved in " .. beside, "second line")
  T.log_is(log.entries, T.start_lines(false), "start")
  T.returns("GetTACANmode", { 3 }, Panels.GetTACANmode)
  T.check(not T.file_exists(T.LOG_WITH_SETTINGS), "a log in Config\\Export without settings there")
end)

T.case("with settings in the simulator's folder the log is there, and names them first", function()
  Panels.EOapp()
  T.write_ini({ "[window]", "WindowRect=10 20 640 480" })
  T.load()
  T.eq(T.LOG, T.LOG_WITH_SETTINGS, "the log of a start with settings")
  local log = T.read_log()
  if not log then return end
  T.eq(log.first[1] and log.first[1].msg, "Tormikade " .. tostring(T.VERSION), "first line")
  T.eq(log.first[2] and log.first[2].msg, "Settings read from .\\Config\\Export\\Brasselin.ini", "second line")
end)

-- Each row starts the module anew (after EOapp) with this settings file; nil = no file.
local settings = {
  { "four numbers", true, { "[window]", "WindowRect=10 20 640 480" } },
  { "three numbers", false, { "[window]", "WindowRect=10 20 640" } },
  { "macro and trailing comment", true,
    { "[macros]", "W=1024", "", "[window]", "WindowRect=10 20 $[W] 768 ; left top width height" } },
  { "key in another section", false, { "[panel]", "WindowRect=10 20 640 480" } },
  { "no window key", false, { "[window]", "Other=1 2 3 4" } },
  { "empty file", false, {} },
  { "missing file", false, nil },
}

for _, row in ipairs(settings) do
  local what, found, lines = row[1], row[2], row[3]
  T.case("WindowRect, " .. what .. ": " .. (found and "used" or "treated as missing"), function()
    Panels.EOapp()
    T.write_ini(lines)
    T.load()
    local log = T.read_log()
    if not log then return end
    T.log_is(log.entries, T.start_lines(found), "start")
    T.eq(T.count_lines(log.entries, 0xee, "Did not find Brasselin.ini"), found and 0 or 1,
      "\"Did not find Brasselin.ini\" lines")
    T.returns("GetTACANmode", { 3 }, Panels.GetTACANmode)
  end)
end

Panels.EOapp()
T.done()
