-- The tactical display flooded: 256 entities reported every cycle (slot 256 lies outside the
-- table and is ignored) with counts of 257, 100000 and below zero, for a few hundred cycles.
-- The script's calls return, the panel keeps painting (the frame count that the window
-- thread logs at its end) and ends the normal way.
local T = dofile("check.lua")

local clock = os.clock -- wall-clock seconds in the Windows C library
local pause, wait_line = T.pause, T.wait_line

T.write_ini({ "[window]", "WindowRect=100 100 640 480", "[SAMAFmfd]", "PosDim=0 0 400 400 1" })

local LAT, LON = 43.0, 41.0 -- the own aircraft
local CYCLES = 300
local CYCLE_S = 0.01

-- One cycle at time t: the own aircraft, 256 entities around it on rings out to 100 km (every
-- 50 cycles the slots go to other entities), the count, and a repaint request.
local function report(cycle, count)
  local t = 100 + cycle * 0.1
  Panels.OwnShipPosRep(t, LAT, LON + cycle * 1e-5, 3000, 1.0, 0, 0, 1001)
  local generation = math.floor(cycle / 50)
  local ok = 0
  for slot = 1, 256 do
    local angle = slot * 0.7 + cycle * 0.01
    local r = 0.9 * (slot % 16 + 1) / 16 -- degrees
    ok = ok + Panels.EntityPosRep(slot, t, LAT + r * math.cos(angle), LON + r * math.sin(angle),
      1000 + slot, slot % 7, 0, 0, "E" .. slot .. "-" .. generation, 2000 + slot + 1000 * generation)
  end
  Panels.RepNbrEntityPosRep(count(cycle))
  Panels.ADIStatus(0.001 * (cycle % 100), 0, 0, 0, 0, 0, 0, 0, 0, 0)
  return ok
end

local odd = { -1, -100000, -2147483648, 4294967296, 0, 100000 }

-- name, the count reported in a cycle
local floods = {
  { "count 257", function() return 257 end },
  { "count 100000", function() return 100000 end },
  { "counts below zero and beyond the table", function(c) return odd[c % #odd + 1] end },
}

for _, row in ipairs(floods) do
  T.case("256 entities every cycle, " .. row[1] .. ": the panel paints on and ends the normal way", function()
    T.load()
    if not T.check(wait_line(1, "Leaving ZT4_AUX_WIN WM_CREATE", 20), "no window within 20 s") then
      Panels.EOapp()
      return
    end
    local started, longest, accepted = clock(), 0, 0
    for cycle = 1, CYCLES do
      local t = clock()
      accepted = accepted + report(cycle, row[2])
      longest = math.max(longest, clock() - t)
      pause(CYCLE_S)
    end
    T.eq(accepted, 256 * CYCLES, "EntityPosRep calls that returned 1")
    -- a hang, not a speed: a cycle of 259 calls is over in microseconds
    T.check(longest < 1, string.format("the longest cycle took %.2f s", longest))
    T.returns("GetTACANmode", { 3 }, Panels.GetTACANmode)
    local mark = T.log_mark()
    Panels.EOapp()
    local added = T.log_since(mark)
    T.log_is(added, T.SHUT_DOWN, "shutdown", true)
    local frames
    for _, e in ipairs(added) do
      frames = frames or tonumber(e.cat == 1 and e.msg:match("^Painted (%d+) frames, ") or nil)
    end
    -- the script asked for a repaint every cycle: a panel that paints shows most of them
    T.check(frames and frames >= CYCLES / 10,
      "frames painted: " .. T.show(frames) .. " for " .. CYCLES .. " repaint requests")
    print("  " .. row[1] .. ": " .. T.show(frames) .. " frames in " ..
      string.format("%.1f s", clock() - started))
  end)
end

os.remove(T.INI)
T.done()
