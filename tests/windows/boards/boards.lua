-- Helpers for the board cases that tests/windows/test_boards.sh runs, each in a folder of its
-- own with Tormikade.dll in Config\Export\ and (unless the case is about their absence) the
-- board emulators iowkit.dll and spinkit.dll (tests/windows/tools/*_emulator.c) where the
-- module is to find them; BOARDS_KIT_DIR names that folder.
--   local T, B = dofile("boards.lua")
--
--   B.start(iow, spin)       writes the emulators' scenarios (nil: none), loads the module and
--                            waits for its window (with the board objects) to be made
--   B.wait(cond, s)          polls cond() every 10 ms for up to s seconds; its first true value
--   B.take(name, idle, s)    waits until Panels[name]() gives something other than idle
--   B.board_lines()          the messages of the log's IO-Warrior board lines (category 0x40)
--   B.spin_lines()           the messages of its SpinWarrior lines (category 0x40 too)
--   B.turn_lines()           its "TurnVal: N" lines (category 0xee)
--   B.record(file)           an emulator's record (iowkit's unless file is B.SPIN_RECORD):
--                            { {ms = n, text = "write 1 0 00 FF"}, ... }
--   B.record_calls(reads, file)   its texts, without the reports read unless reads is true;
--                            the read counts at the close as "reads N 0" or "reads N some"
--   B.record_time(text, file)     the time of the first record line with this text
--   B.same(actual, expected, what)   two lists of strings are equal
--   B.wait_lines(expected)   waits until the log holds the lines ({cat, msg} pairs)
--   B.lines_are(entries, expected, what)   log lines of several threads, in any order
--   B.fly(iow, spin, aircraft)   the pilot's export script (demo/Export.lua) in a simulated
--                            cockpit (tests/windows/export/, "A-10C" unless aircraft names
--                            another) loads the module and feeds it; returns the simulation
--                            once the window (with the board objects) is made, or nil
--   B.frames(sim, cond, s)   runs simulator frames 10 ms apart until cond() gives a true
--                            value (at most s seconds); that value
--   sim.shown[name]          the arguments of the script's latest call of Panels[name]
--   B.land(sim)              the script ends the mission; checks the IO-Warrior 56 loop's end
local T = dofile("check.lua")
local B = {}

B.KIT = os.getenv("BOARDS_KIT_DIR") or ""
B.SCENARIO = B.KIT .. "iowkit_scenario.txt"
B.RECORD = B.KIT .. "iowkit_record.txt"
B.SPIN_SCENARIO = B.KIT .. "spinkit_scenario.txt"
B.SPIN_RECORD = B.KIT .. "spinkit_record.txt"
package.cpath = ".\\Config\\Export\\?.dll;" .. package.cpath

local clock = os.clock -- wall-clock seconds in the Windows C library

function B.pause(seconds)
  local t = clock() + seconds
  while clock() < t do end
end

function B.wait(cond, seconds)
  local limit = clock() + (seconds or 5)
  repeat
    local v = cond()
    if v then return v end
    B.pause(0.01)
  until clock() > limit
  return nil
end

function B.start(scenario, spin_scenario)
  if scenario then T.write_file(B.SCENARIO, scenario) end
  if spin_scenario then T.write_file(B.SPIN_SCENARIO, spin_scenario) end
  T.load()
  -- the board objects are made at the end of the window's creation
  local made = B.wait(function() return B.has_line(1, "Leaving ZT4_AUX_WIN WM_CREATE") end, 20)
  if not made then print("FAIL start: the panel window was not made within 20 s") end
  return made
end

function B.fly(scenario, spin_scenario, aircraft)
  if scenario then T.write_file(B.SCENARIO, scenario) end
  if spin_scenario then T.write_file(B.SPIN_SCENARIO, spin_scenario) end
  local top = T.top()
  local Sim = dofile(top .. "tests\\windows\\export\\sim.lua")
  aircraft = aircraft or "A-10C"
  local sim = Sim.new{ script = top .. "demo\\Export.lua", panels = "dll",
                       cockpit = aircraft == "A-10C_2" and "A-10C_2" or "A-10C" }
  sim.self.Name = aircraft
  sim:start()
  if type(Panels) ~= "table" then
    print("FAIL start: the export script did not load the module")
    return nil
  end
  sim.shown = {}
  for _, name in ipairs({ "MiscParams", "DisplayUHFfrq", "DisplayVHF1frq", "DisplayUHFmaster",
                          "DisplayVHF1master" }) do
    local real = Panels[name]
    Panels[name] = function(...)
      sim.shown[name] = { ... }
      return real(...)
    end
  end
  local made = B.wait(function() return B.has_line(1, "Leaving ZT4_AUX_WIN WM_CREATE") end, 20)
  if not made then
    print("FAIL start: the panel window was not made within 20 s")
    return nil
  end
  return sim
end

-- The export script ends the mission: the module stops, the IO-Warrior 56 loop the normal way.
function B.land(sim)
  sim:stop()
  T.check(B.has_line(0x40, "leaving WARRIOR56_INTERFACE destructor normal way"),
          "IO-Warrior 56 loop not ended the normal way")
end

function B.frames(sim, cond, seconds)
  return B.wait(function()
    sim:frame()
    return cond()
  end, seconds)
end

function B.take(name, idle, seconds)
  local got = B.wait(function()
    local v = Panels[name]()
    return v ~= idle and { v }
  end, seconds)
  return got and got[1]
end

-- The log's entries, read without judging the file's form (T.read_log does that).
B.entries = T.entries

-- True for the board lines of the SpinWarrior side ("SpinKit...", "SPIN device ...",
-- "in SPIN_WARRIOR destructor", "... SPINwarrior ...").
function B.is_spin(msg)
  return msg:find("SpinKit", 1, true) or msg:find("SPIN", 1, true)
end

local function lines_of(entries, spin)
  local lines = {}
  for _, e in ipairs(entries or B.entries()) do
    if e.cat == 0x40 and not B.is_spin(e.msg) == not spin then lines[#lines + 1] = e.msg end
  end
  return lines
end

function B.board_lines(entries) return lines_of(entries, false) end
function B.spin_lines(entries) return lines_of(entries, true) end

-- The SpinWarrior lines of a run without spinkit.dll (or without its boards), after the shutdown.
B.NO_SPIN = { "SpinKitOpenDevice returned 0", "in SPIN_WARRIOR destructor" }

-- The "TurnVal: N" lines that the altimeter knob's fetches logged (category 0xee).
function B.turn_lines()
  local lines = {}
  for _, e in ipairs(B.entries()) do
    if e.cat == 0xee and e.msg:find("^TurnVal") then lines[#lines + 1] = e.msg end
  end
  return lines
end

function B.has_line(cat, msg)
  for _, e in ipairs(B.entries()) do
    if e.cat == cat and e.msg == msg then return true end
  end
  return false
end

function B.record(file)
  local list = {}
  for line in (T.read_file(file or B.RECORD) or ""):gmatch("(.-)\r\n") do
    local ms, text = line:match("^(%d+) (.*)$")
    if ms then list[#list + 1] = { ms = tonumber(ms), text = text } end
  end
  return list
end

function B.record_calls(with_reads, file)
  local texts = {}
  for _, r in ipairs(B.record(file)) do
    local text = r.text:gsub("^(reads %d+) [1-9]%d*$", "%1 some")
    if with_reads or not text:find("^read ") then texts[#texts + 1] = text end
  end
  return texts
end

-- The time of the first record line with this text (nil when there is none).
function B.record_time(text, file)
  for _, r in ipairs(B.record(file)) do
    if r.text == text then return r.ms end
  end
end

function B.same(actual, expected, what)
  local n = math.max(#actual, #expected)
  for i = 1, n do
    if actual[i] ~= expected[i] then
      T.fail(what .. ": line " .. i .. " is " .. T.show(actual[i]) .. ", expected " ..
        T.show(expected[i]) .. " (all: " .. table.concat(actual, " | ") .. ")")
      return false
    end
  end
  return true
end

-- Checks that `entries` hold the `expected` lines ({cat, msg} pairs), each as often as listed,
-- in any order (lines of different threads), and no other lines but window (1) and debug
-- view (0xff) lines.
-- Gives the board threads a moment: waits (up to 2 s) until the log holds these lines.
function B.wait_lines(expected)
  return B.wait(function()
    local entries = B.entries()
    for _, x in ipairs(expected) do
      if T.count_lines(entries, x[1], x[2]) == 0 then return false end
    end
    return true
  end, 2)
end

function B.lines_are(entries, expected, what)
  local function key(cat, msg) return string.format("%x %s", cat, msg) end
  local got, want = {}, {}
  for _, e in ipairs(entries) do
    if e.cat ~= 1 and e.cat ~= 0xff then got[#got + 1] = key(e.cat, e.msg) end
  end
  for _, x in ipairs(expected) do want[#want + 1] = key(x[1], x[2]) end
  table.sort(got)
  table.sort(want)
  return B.same(got, want, what)
end

-- Values the Get functions give when nothing is pending.
B.IDLE = {
  GetBox1Data = 0, GetBox1master = -1, GetBox2Data = 0, GetBox2master = -1, GetBox2mode = -1,
  GetTACANmode = 3, GetTACANchan = 3, GetHdgBug = 0, GetCrsDev = 0, GetAltimeter = 0,
}

-- Checks that every Get function of the boxes and knobs gives its idle value.
function B.all_idle(what)
  for name, idle in pairs(B.IDLE) do T.eq(Panels[name](), idle, what .. ": " .. name) end
end

-- The start reports of the two board loops, as the emulator records them.
function B.start56(n)
  return { "timeout " .. n .. " 200", "write " .. n .. " 0 00 FF FF FF FF FF FF FF",
    "write " .. n .. " 0 00 FF FF FF F7 FF FF FF" }
end
function B.start40(n)
  return { "timeout " .. n .. " 200", "write " .. n .. " 0 00 FF FF FF FF" }
end

-- Ends the module and checks the shutdown lines (board lines may come in between).
function B.shut_down()
  local mark = T.log_mark()
  Panels.EOapp()
  T.log_is(T.log_since(mark), T.SHUT_DOWN, "shutdown", true)
end

return T, B
