-- Helpers for the Windows test scripts (Windows Lua 5.1 under Wine).
-- Each script runs in a fresh working folder holding Tormikade.dll, this file and an
-- empty Config\Export\. Load it with   local T = dofile("check.lua")
--
--   T.case(name, fn)       runs fn; prints "PASS name" or "FAIL name: details"
--   T.collect(fn)          runs fn the same way without printing; returns the failures
--   T.check(cond, msg)     records a failure in the running case when cond is false
--   T.eq(actual, expected, msg)
--   T.done()               prints the end marker the runner looks for
--   T.top()                the checkout, as a path from the working folder
local T = {}

T.INI = "Config\\Export\\Brasselin.ini"
-- The log: beside the settings file, Config\Export\Brasselin.log when the simulator's folder
-- (here the working folder) has one at the start, else beside the module (here the working
-- folder too, where the scripts load it from). T.load() sets it for the start it makes.
T.LOG_WITH_SETTINGS = "Config\\Export\\Brasselin.log"
T.LOG_BESIDE_MODULE = "Brasselin.log"  -- with the module in the working folder
T.LOG = T.LOG_WITH_SETTINGS
-- The module's version (the file VERSION of the checkout), the first line it logs.
T.VERSION = nil

-- Every function the module registers in Panels.
T.NAMES = {
  "Protocol", "EOapp", "GetBox1Data", "GetBox1master", "GetBox2master", "DisplayVHF1frq",
  "GetBox2Data", "GetBox2mode", "DisplayUHFfrq", "DisplayVHF2frq", "DisplayVHF1master",
  "DisplayVHF1mode", "DisplayVHF2master", "DisplayVHF2mode", "DisplayUHFmaster",
  "DisplayUHFmode", "GetCrsDev", "GetHdgBug", "GetAltimeter", "FuelStatus", "EngineStatus",
  "HSIdirections", "APUStatus", "AltimeterStatus", "ADIStatus", "GearFlapStatus",
  "CautionFlags", "MiscParams", "GetTACANmode", "MfdTest", "GetTACANchan", "GetTestValue",
  "AccelStatus", "SAI_AOAstatus", "ClockTime", "SetCautionPanel", "OwnShipPosRep",
  "EntityPosRep", "RepNbrEntityPosRep",
}

-- The lines of a start without usable settings (the first one only when WindowRect is unusable).
T.NO_SETTINGS = { 0xee, "Did not find Brasselin.ini" }
T.STARTED = {
  { 1, "In ZT4_AUX_WIN constructor" },
  { 1, "After start of thread pump" },
  { 0x30, "luaopen_Tormikade" },
}
T.SHUT_DOWN = {
  { 0x30, "EndOfApplication" },
  { 0x14, "Delete AUXclass" },
  { 1, "AuxWin Thread ended normal way" },
  { 0x14, "Delete AppRep" },
}

---------------------------------------------------------------------------------------------
-- Cases and checks

local failures -- details of the running case, nil outside a case

local function show(v)
  if type(v) == "string" then return string.format("%q", v) end
  if type(v) == "number" and v ~= v then return "nan" end
  return tostring(v)
end
T.show = show

local function report(name, list)
  if #list == 0 then
    print("PASS " .. name)
  else
    print("FAIL " .. name .. ": " .. table.concat(list, "; "))
  end
end

function T.fail(msg)
  msg = tostring(msg):gsub("[\r\n]", " ")
  if failures then
    failures[#failures + 1] = msg
  else
    report(msg, { "failed outside a case" })
  end
end

function T.check(cond, msg)
  if not cond then T.fail(msg or "check failed") end
  return cond
end

function T.eq(actual, expected, msg)
  local same = actual == expected or (actual ~= actual and expected ~= expected)
  if not same then
    T.fail((msg and msg .. ": " or "") .. "got " .. show(actual) .. ", expected " .. show(expected))
  end
  return same
end

-- Runs fn like a case but prints nothing: returns the list of failure details (empty when
-- fn passed) and fn's first result.
function T.collect(fn)
  local outer = failures
  failures = {}
  local ok, result = pcall(fn)
  if not ok then failures[#failures + 1] = "error: " .. tostring(result) end
  local list = failures
  failures = outer
  return list, ok and result or nil
end

function T.case(name, fn)
  local list = T.collect(fn)
  report(name, list)
  return #list == 0
end

function T.done()
  print("DONE")
end

-- All results of a call, with their count in .n.
function T.pack(...)
  return { n = select("#", ...), ... }
end

-- Checks that f(...) gives exactly the results in `expected` (a list; {} for none).
function T.returns(what, expected, f, ...)
  local r = T.pack(f(...))
  if not T.eq(r.n, #expected, what .. " result count") then return end
  for i = 1, #expected do
    T.eq(type(r[i]), type(expected[i]), what .. " result " .. i .. " type")
    T.eq(r[i], expected[i], what .. " result " .. i)
  end
end

---------------------------------------------------------------------------------------------
-- Files and the module

function T.write_file(path, text)
  local f = assert(io.open(path, "wb"))
  f:write(text)
  f:close()
end

-- The checkout, as a path from the working folder (..\..\..\ or so): searched upwards
-- for demo\Export.lua.
function T.top()
  local up = ""
  for _ = 1, 8 do
    up = up .. "..\\"
    local f = io.open(up .. "demo\\Export.lua", "rb")
    if f then
      f:close()
      return up
    end
  end
  error("demo\\Export.lua not found above the working folder")
end

function T.read_file(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local text = f:read("*a")
  f:close()
  return text
end

function T.file_exists(path)
  local f = io.open(path, "rb")
  if f then f:close() end
  return f ~= nil
end

-- The module's version from the checkout's file VERSION.
do
  local ok, top = pcall(T.top)
  local text = ok and T.read_file(top .. "VERSION")
  T.VERSION = text and text:match("^%s*(%d+%.%d+%.%d+)") or nil
end

-- Writes the settings file (lines joined with CR LF); nil removes it.
function T.write_ini(lines)
  os.remove(T.INI)
  if lines then T.write_file(T.INI, table.concat(lines, "\r\n") .. "\r\n") end
end

package.cpath = ".\\?.dll;" .. package.cpath

-- Where the log of a start made now goes: beside the settings in the simulator's folder, or
-- beside the module that require finds first.
function T.log_for_start()
  if T.file_exists(T.INI) then return T.LOG_WITH_SETTINGS end
  for pattern in package.cpath:gmatch("[^;]+") do
    local dll = pattern:gsub("%?", "Tormikade")
    if T.file_exists(dll) then return (dll:gsub("Tormikade%.dll$", "Brasselin.log")) end
  end
  return T.LOG_BESIDE_MODULE
end

-- Loads the module anew: Lua calls the module entry again even when the DLL is loaded.
function T.load()
  package.loaded.Tormikade = nil
  T.LOG = T.log_for_start()
  return require("Tormikade")
end

---------------------------------------------------------------------------------------------
-- The log file
--   line 1   local date and time   "2026 12 18   10:20:16.538"
--   line 2   ".\Config\Export\Brasselin.log"
--   then     "%8x [hh:mm:ss.sss]   message" each ending in CR LF

local function parse_entry(line)
  local head, h, m, s, ms, msg = line:match("^(........) %[(%d%d):(%d%d):(%d%d)%.(%d%d%d)%]   (.*)$")
  if not head then return nil end
  local hex = head:match("^ *(%x+)$")
  if not hex or hex ~= hex:lower() then return nil end
  if tonumber(h) > 23 or tonumber(m) > 59 or tonumber(s) > 59 then return nil end
  return { cat = tonumber(hex, 16), msg = msg, line = line }
end

-- The log's first two lines: the module's version, then the settings file read (or none).
local function is_version_line(e) return e ~= nil and e.cat == 0x30 and e.msg:match("^Tormikade ") ~= nil end
local function is_settings_line(e)
  return e ~= nil and e.cat == 0x30 and (e.msg:match("^Settings ") ~= nil or e.msg:match("^No settings file") ~= nil)
end

local function header_problem(first, second)
  -- The log's name as the module opened it: the simulator's folder's relative name (with the
  -- settings there), or the full name of the log beside the module (which may be that folder
  -- too, when the module was loaded from it).
  local expected = T.LOG == T.LOG_WITH_SETTINGS and second == ".\\Config\\Export\\Brasselin.log" or
                   (second or ""):match("^%a:\\.*\\Brasselin%.log$")
  if not expected then
    return "second header line is " .. show(second) .. " for the log " .. T.LOG
  end
  local Y, M, D, h, m, s = (first or ""):match("^(%d%d%d%d) (%d%d?) (%d%d?)   (%d%d):(%d%d):(%d%d)%.%d%d%d$")
  if not Y then return "first header line is " .. show(first) end
  local stamp = os.time({ year = tonumber(Y), month = tonumber(M), day = tonumber(D),
    hour = tonumber(h), min = tonumber(m), sec = tonumber(s) })
  if math.abs(os.difftime(os.time(), stamp)) > 300 then
    return "header time " .. show(first) .. " is not the local time now (" .. os.date("%Y %m %d   %H:%M:%S") .. ")"
  end
end

-- Reads the log. Returns { raw, header = {l1, l2}, entries = {{cat, msg, line}...} }, or nil
-- when there is no log file. Problems with its form are recorded as failures.
function T.read_log()
  -- The module holds the file without sharing while it appends a line (the window thread
  -- may be writing one right now), so a reader that finds it busy tries again.
  local raw = T.read_file(T.LOG)
  local started = os.clock()
  while raw == nil and os.clock() - started < 2 do
    local t = os.clock()
    while os.clock() - t < 0.01 do end
    raw = T.read_file(T.LOG)
  end
  if not T.check(raw ~= nil, "no log file") then return nil end
  local log = { raw = raw, header = {}, entries = {} }
  if not T.check(raw:sub(-2) == "\r\n", "log does not end in CR LF") then return log end
  local lines = {}
  for line in raw:gmatch("(.-)\r\n") do lines[#lines + 1] = line end
  log.header = { lines[1], lines[2] }
  local problem = header_problem(lines[1], lines[2])
  T.check(not problem, problem)
  -- The first two lines say which module and which settings file: kept apart in log.first,
  -- so that the cases look at what follows.
  log.first = {}
  local from = 3
  local version = lines[3] and parse_entry(lines[3])
  if is_version_line(version) then
    log.first[1], from = version, 4
    T.check(not T.VERSION or version.msg == "Tormikade " .. T.VERSION,
            "first line " .. show(version.msg) .. ", expected Tormikade " .. tostring(T.VERSION))
    local settings = lines[4] and parse_entry(lines[4])
    if is_settings_line(settings) then
      log.first[2], from = settings, 5
    else
      T.check(false, "no line on the settings file after " .. show(version.msg))
    end
  else
    T.check(#lines < 3, "the log does not begin with the module's version: " .. show(lines[3]))
  end
  for i = from, #lines do
    local entry = parse_entry(lines[i])
    if T.check(entry and not lines[i]:find("[\r\n]"), "malformed log line " .. i .. ": " .. show(lines[i])) then
      log.entries[#log.entries + 1] = entry
    end
  end
  return log
end

-- The log's entries {cat, msg}, read without judging the file's form: for waiting on a line
-- while the module may still be writing.
function T.entries()
  local raw = T.read_file(T.LOG) or ""
  local list = {}
  for line in raw:gmatch("(.-)\r\n") do
    local hex, msg = line:match("^ *(%x+) %[%d%d:%d%d:%d%d%.%d%d%d%]   (.*)$")
    if hex then list[#list + 1] = { cat = tonumber(hex, 16), msg = msg } end
  end
  -- without the first two lines, as in T.read_log
  if is_version_line(list[1]) then
    table.remove(list, 1)
    if is_settings_line(list[1]) then table.remove(list, 1) end
  end
  return list
end

-- The entries added to the log after `mark` (a count of entries from an earlier read).
function T.log_since(mark)
  local log = T.read_log()
  local added = {}
  if log then
    for i = mark + 1, #log.entries do added[#added + 1] = log.entries[i] end
  end
  return added, log
end

function T.log_mark()
  local log = T.read_log()
  return log and #log.entries or 0
end

local function describe(cat, msg)
  return string.format("%x %s", cat, show(msg))
end

-- Checks that `entries` are the `expected` lines ({cat, msg} pairs) in this order. Window
-- lines (category 1), board lines (0x40, from the board threads at their own pace) and debug
-- view lines (0xff) may come in between; after the last expected line too unless `closed`
-- (then nothing may follow).
function T.log_is(entries, expected, what, closed)
  what = what and what .. ": " or ""
  local i = 1
  for _, e in ipairs(entries) do
    local x = expected[i]
    if x and e.cat == x[1] and e.msg == x[2] then
      i = i + 1
    elseif (i <= #expected or not closed) and (e.cat == 1 or e.cat == 0x40 or e.cat == 0xff) then
      -- tolerated
    else
      T.fail(what .. "unexpected log line " .. describe(e.cat, e.msg) ..
        (x and " where " .. describe(x[1], x[2]) .. " was due" or " after the last expected line"))
      return false
    end
  end
  if i <= #expected then
    T.fail(what .. "missing log line " .. describe(expected[i][1], expected[i][2]))
    return false
  end
  return true
end

-- The lines a start logs, with or without the settings complaint.
function T.start_lines(settings_found)
  local list = {}
  if not settings_found then list[1] = T.NO_SETTINGS end
  for _, x in ipairs(T.STARTED) do list[#list + 1] = x end
  return list
end

function T.count_lines(entries, cat, msg)
  local n = 0
  for _, e in ipairs(entries) do
    if e.cat == cat and e.msg == msg then n = n + 1 end
  end
  return n
end

local clock = os.clock -- wall-clock seconds in the Windows C library

-- Waits `seconds` without giving up the processor (the Windows Lua has no sleep).
function T.pause(seconds)
  local t = clock() + seconds
  while clock() < t do end
end

-- Waits up to `seconds` until the log holds the line (cat, msg); true when it does.
function T.wait_line(cat, msg, seconds)
  local limit = clock() + seconds
  repeat
    if T.count_lines(T.entries(), cat, msg) > 0 then return true end
    T.pause(0.01)
  until clock() > limit
  return false
end

return T
