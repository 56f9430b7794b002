-- The module loaded, used and stopped ten times in one process (missions one after the
-- other): each start has a fresh log, makes its window and takes the script's calls; each
-- stop ends the thread the normal way.
local T = dofile("check.lua")

local pause, wait_line = T.pause, T.wait_line

T.write_ini({ "[window]", "WindowRect=100 100 640 480", "[HSI]", "PosDim=0 0 300 300 1",
  "[SAMAFmfd]", "PosDim=-200 0 200 200 1" })

local expected = T.start_lines(true)
for _, x in ipairs(T.SHUT_DOWN) do expected[#expected + 1] = x end

for round = 1, 10 do
  T.case("start " .. round .. " of 10: fresh log, window, calls, normal end", function()
    T.load()
    T.check(wait_line(1, "Leaving ZT4_AUX_WIN WM_CREATE", 20), "no window within 20 s")
    for i = 1, 20 do
      Panels.EngineStatus(0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5)
      Panels.EntityPosRep(i, 100 + i, 43, 41, 0, 0, 0, 0, "E" .. i, 2000 + i)
      Panels.RepNbrEntityPosRep(21)
      Panels.ADIStatus(0.01 * i, 0, 0, 0, 0, 0, 0, 0, 1, 1)
      pause(0.01)
    end
    T.returns("GetTACANmode", { 3 }, Panels.GetTACANmode)
    Panels.EOapp()
    local log = T.read_log()
    if not log then return end
    T.log_is(log.entries, expected, "log", true)
    T.eq(T.count_lines(log.entries, 1, "Thread ended..."), 1, "\"Thread ended...\" lines")
    T.returns("GetTACANmode after EOapp", {}, Panels.GetTACANmode)
  end)
end

os.remove(T.INI)
T.done()
