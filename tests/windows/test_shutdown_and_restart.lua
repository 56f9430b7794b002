-- Loading the module again while it runs, EOapp, the state after it, and a new start.
local T = dofile("check.lua")

-- The functions that stop after EOapp, with what they give while the module runs
-- (nil: no result is checked, they are only called).
local stopping = {
  { "Protocol" }, { "GetBox1Data", 0 }, { "GetBox1master", -1 }, { "GetBox2master", -1 },
  { "GetBox2Data", 0 }, { "GetBox2mode", -1 }, { "DisplayUHFfrq" }, { "DisplayVHF2frq" },
  { "DisplayVHF1master" }, { "DisplayVHF1mode" }, { "DisplayVHF2master" }, { "DisplayVHF2mode" },
  { "DisplayUHFmaster" }, { "DisplayUHFmode" }, { "GetCrsDev", 0 }, { "GetHdgBug", 0 },
  { "GetAltimeter", 0 }, { "FuelStatus" }, { "EngineStatus" }, { "HSIdirections" },
  { "APUStatus" }, { "AltimeterStatus" }, { "ADIStatus" }, { "GearFlapStatus" },
  { "CautionFlags" }, { "MiscParams" }, { "GetTACANmode", 3 }, { "GetTACANchan", 3 },
  { "AccelStatus" }, { "SAI_AOAstatus" }, { "ClockTime" },
}

-- The functions that still run after EOapp but find no panel: their results then.
local after_end = {
  { "EOapp", {} },
  { "DisplayVHF1frq", {}, 118.5 },
  { "MfdTest", {} },
  { "GetTestValue", { 0 } },
  { "SetCautionPanel", {}, 1, 0, 1 },
  { "OwnShipPosRep", {}, 1, 2, 3, 4, 5, 6, 7, 8 },
  { "EntityPosRep", { 0 }, 1, 2, 3, 4, 5, 6, 7, 8, "name", 10 },
  { "RepNbrEntityPosRep", {}, 1 },
}

local function check_running(what)
  for _, row in ipairs(stopping) do
    if row[2] then T.returns(what .. ": " .. row[1], { row[2] }, Panels[row[1]]) end
  end
  T.returns(what .. ": EntityPosRep", { 1 }, Panels.EntityPosRep, 1, 2, 3, 4, 5, 6, 7, 8, "name", 10)
end

T.load()

T.case("a second require while running keeps the running module", function()
  local mark = T.log_mark()
  local first = Panels
  local again = T.load()
  T.check(rawequal(again, Panels), "require did not return the global Panels")
  local added = T.log_since(mark)
  T.log_is(added, { { 0x30, "luaopen_Tormikade" } }, "second require")
  T.eq(T.count_lines(added, 1, "In ZT4_AUX_WIN constructor"), 0, "new constructor lines")
  check_running("after the second require")
  T.returns("GetTACANmode of the first table", { 3 }, first.GetTACANmode)
end)

local ended -- the log right after EOapp

T.case("EOapp shuts down in order and returns nothing", function()
  local mark = T.log_mark()
  T.returns("EOapp", {}, Panels.EOapp)
  local added, log = T.log_since(mark)
  T.log_is(added, T.SHUT_DOWN, "shutdown", true)
  ended = log and log.raw
end)

T.case("a second EOapp logs nothing and returns nothing", function()
  T.returns("second EOapp", {}, Panels.EOapp)
  T.eq(T.read_file(T.LOG), ended, "log after the second EOapp")
end)

T.case("after EOapp the functions give nothing and log nothing", function()
  for _, row in ipairs(stopping) do
    T.returns(row[1] .. " after EOapp", {}, Panels[row[1]], 48, "text", 3)
    T.returns(row[1] .. " after EOapp without arguments", {}, Panels[row[1]])
  end
  for _, row in ipairs(after_end) do
    T.returns(row[1] .. " after EOapp", row[2], Panels[row[1]], unpack(row, 3))
  end
  T.eq(T.read_file(T.LOG), ended, "log after the calls")
end)

T.case("require after EOapp starts anew", function()
  local panels = T.load()
  T.check(rawequal(panels, Panels), "require did not return the global Panels")
  local log = T.read_log()
  if not log then return end
  T.log_is(log.entries, T.start_lines(false), "new start")
  check_running("after the new start")
  T.returns("GetTestValue", { 0 }, Panels.GetTestValue)
end)

T.case("the restarted module shuts down again", function()
  local mark = T.log_mark()
  T.returns("EOapp", {}, Panels.EOapp)
  T.log_is(T.log_since(mark), T.SHUT_DOWN, "second shutdown", true)
  T.returns("GetTACANmode after the second shutdown", {}, Panels.GetTACANmode)
end)

T.done()
