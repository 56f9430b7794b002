-- Settings files that no one would write by hand: binary garbage, a file of 10 MB, 10000
-- gauge sections, a line of a megabyte, 10000 macros, a macro that names itself. Each time
-- the module starts, returns at once, says whether it found a usable WindowRect, makes its
-- window, takes the script's calls and ends the normal way.
-- (A missing and an empty file: test_startup_and_settings.lua.)
local T = dofile("check.lua")

local clock = os.clock -- wall-clock seconds in the Windows C library
local pause, wait_line = T.pause, T.wait_line

-- Bytes that look like nothing: every value 0 to 255, CR, LF, '[', ']', '=' and ';' among
-- them, from a fixed seed (never a byte order mark at the start).
local function garbage(size)
  local parts, x = { "\1\2" }, 12345
  for i = 1, size do
    x = (x * 1103515245 + 12345) % 2147483648
    parts[#parts + 1] = string.char(math.floor(x / 65536) % 256)
  end
  return table.concat(parts)
end

local GAUGES = {
  "FuelGauge", "VHF1_Box", "VHF2_Box", "UHF_Box", "LeftFanSpeed", "RightFanSpeed", "HSI",
  "LeftFuelFlow", "RightFuelFlow", "APU_EGT", "APU_RPM", "EGTleft", "EGTright", "CoreRPMl",
  "CoreRPMr", "OilPressL", "OilPressR", "Speedometer", "Altimeter", "Variometer", "Horizon",
  "GearFlap", "WarnPanel11", "WarnPanel12", "WarnPanel21", "WarnPanel22", "WarnPanel31",
  "WarnPanel32", "WarnPanel41", "WarnPanel42", "WarnPanel51", "WarnPanel52", "TACAN_Box",
  "WarnPanelMC", "AcceleratiomMeter", "StbyHorizon", "AOAgauge", "DigiClock",
  "MainWarningPanel", "SAMAFmfd",
}

local WINDOW = "[window]\r\nWindowRect=120 80 640 480\r\n"

local function ten_megabytes()
  -- 10 MB of keys in a section of their own, the window section last
  local line = "key=" .. string.rep("v", 90) .. "\r\n" -- 96 bytes
  local block = string.rep(line, 1024)
  local parts = { "[filler]\r\n" }
  for i = 1, 10 * 1024 * 1024 / #block do parts[#parts + 1] = block end
  parts[#parts + 1] = WINDOW
  return table.concat(parts)
end

local function gauge_sections(count)
  -- every gauge's section over and over, each with a place of its own
  local parts = { WINDOW }
  for i = 1, count do
    local name = GAUGES[(i - 1) % #GAUGES + 1]
    parts[#parts + 1] = string.format("[%s]\r\nPosDim=%d %d 100 100 0.5\r\n", name,
      (i * 7) % 600 - 300, (i * 13) % 400 - 200)
  end
  return table.concat(parts)
end

local function many_macros(count)
  local parts = { "[macros]\r\nW=640\r\n" }
  for i = 1, count do parts[#parts + 1] = string.format("M%05d=%d\r\n", i, i) end
  parts[#parts + 1] = "[window]\r\nWindowRect=120 80 $[W] 480\r\n"
  return table.concat(parts)
end

-- name, whether WindowRect is usable, the file's text, the device's last line (made when
-- not given)
local settings = {
  { "64 KB of binary garbage", false, function() return garbage(65536) end },
  { "10 MB with the window section last", true, ten_megabytes },
  { "10000 gauge sections", true, function() return gauge_sections(10000) end },
  { "a WindowRect line of a megabyte", true,
    function() return "[window]\r\nWindowRect=120 80 640 480 ; " .. string.rep("x", 1024 * 1024) .. "\r\n" end },
  { "10000 macros, the one used first", true, function() return many_macros(10000) end },
  { "a macro that names itself", false,
    function() return "[macros]\r\nW=$[W]\r\n[window]\r\nWindowRect=$[W] 80 640 480\r\n" end },
  -- a back buffer of no size: the device cannot be made, the rest goes on
  { "a WindowRect of huge and negative numbers", true,
    function() return "[window]\r\nWindowRect=-99999999 99999999 -5 0\r\n" end,
    "g_pd3dDevice CreateDevice failed" },
}

for _, row in ipairs(settings) do
  local what, found, make = row[1], row[2], row[3]
  local device = row[4] or "leaving D3DGRAPHICS constructor"
  T.case("settings file with " .. what .. ": " .. (found and "WindowRect used" or "defaults") ..
    ", window made, normal end", function()
    os.remove(T.INI)
    T.write_file(T.INI, make())
    local started = clock()
    T.load()
    local took = clock() - started
    T.check(took < 3, string.format("require took %.1f s", took))
    T.check(wait_line(1, "Leaving ZT4_AUX_WIN WM_CREATE", 20), "no window within 20 s")
    local log = T.read_log()
    if not log then return end
    T.log_is(log.entries, T.start_lines(found), "start")
    T.eq(T.count_lines(log.entries, 0xee, "Did not find Brasselin.ini"), found and 0 or 1,
      "\"Did not find Brasselin.ini\" lines")
    T.eq(T.count_lines(log.entries, 1, device), 1, T.show(device) .. " lines")
    -- the script's calls while it runs
    Panels.EngineStatus(0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5)
    Panels.ADIStatus(0.1, 0.2, 0, 0, 0, 0, 0, 0, 1, 1)
    T.returns("GetTACANmode", { 3 }, Panels.GetTACANmode)
    local mark = T.log_mark()
    Panels.EOapp()
    T.log_is(T.log_since(mark), T.SHUT_DOWN, "shutdown", true)
  end)
end

os.remove(T.INI)
T.done()
