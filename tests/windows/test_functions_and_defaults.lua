-- The Panels table and what its functions give while the module runs with nothing pending.
local T = dofile("check.lua")

local panels = T.load()

T.case("Panels holds the 39 functions and what the script tells the pilot, and require returns it", function()
  T.eq(type(Panels), "table", "global Panels")
  T.check(rawequal(panels, Panels), "require returned another table than the global Panels")
  local wanted = {}
  for _, name in ipairs(T.NAMES) do
    wanted[name] = "function"
    T.eq(type(Panels[name]), "function", "Panels." .. name)
  end
  -- the module's version, the settings file and the log in use, whether the log is written
  local fields = { version = "string", settingsFile = "string", logFile = "string", logWritable = "boolean" }
  for name, kind in pairs(fields) do wanted[name] = kind end
  local count = 0
  for key, value in pairs(Panels) do
    count = count + 1
    T.check(wanted[key] == type(value), "unexpected entry Panels." .. tostring(key) .. " (" .. type(value) .. ")")
  end
  T.eq(count, 39 + 4, "entries in Panels")
  T.eq(Panels.version, T.VERSION, "Panels.version (the file VERSION)")
  T.eq(Panels.logWritable, true, "Panels.logWritable")
  -- no settings file in this folder: they would go beside the module, and so does the log
  T.check(Panels.settingsFile:match("^%a:\\.*\\Brasselin%.ini$"), "Panels.settingsFile " .. Panels.settingsFile)
  T.eq(Panels.logFile, (Panels.settingsFile:gsub("ini$", "log")), "Panels.logFile")
end)

-- name, default result
local defaults = {
  { "GetBox1Data", 0 }, { "GetBox1master", -1 }, { "GetBox2master", -1 }, { "GetBox2Data", 0 },
  { "GetBox2mode", -1 }, { "GetCrsDev", 0 }, { "GetHdgBug", 0 }, { "GetAltimeter", 0 },
  { "GetTACANmode", 3 }, { "GetTACANchan", 3 }, { "GetTestValue", 0 },
}

T.case("the Get functions give one default each and log nothing", function()
  local mark = T.log_mark()
  for round = 1, 2 do -- a read takes nothing away when nothing is pending
    for _, row in ipairs(defaults) do
      T.returns(row[1] .. " (call " .. round .. ")", { row[2] }, Panels[row[1]])
    end
  end
  T.log_is(T.log_since(mark), {}, "log after the Get calls")
end)

-- arguments 9 (the name) and the expected result
local entities = {
  { "name", 1 },
  { "", 0 },
  { nil, 0 },
  { {}, 0 },
}

T.case("EntityPosRep accepts an entity only with a name", function()
  for _, row in ipairs(entities) do
    T.returns("EntityPosRep with name " .. T.show(row[1]), { row[2] },
      Panels.EntityPosRep, 1, 2, 3, 4, 5, 6, 7, 8, row[1], 10)
  end
end)

local updates = {
  "FuelStatus", "EngineStatus", "HSIdirections", "APUStatus", "AltimeterStatus", "ADIStatus",
  "GearFlapStatus", "CautionFlags", "MiscParams", "AccelStatus", "SAI_AOAstatus", "ClockTime",
  "DisplayVHF1frq", "DisplayUHFfrq", "DisplayVHF2frq", "DisplayVHF1master", "DisplayVHF1mode",
  "DisplayVHF2master", "DisplayVHF2mode", "DisplayUHFmaster", "DisplayUHFmode",
}

T.case("the update and Display functions return nothing", function()
  for _, name in ipairs(updates) do
    T.returns(name .. " with numbers", {}, Panels[name], 1, 2.5, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)
    T.returns(name .. " without arguments", {}, Panels[name])
  end
  -- the panel keeps answering the Get functions with their defaults
  T.returns("GetTACANmode afterwards", { 3 }, Panels.GetTACANmode)
  T.returns("GetBox1master afterwards", { -1 }, Panels.GetBox1master)
end)

Panels.EOapp()
T.done()
