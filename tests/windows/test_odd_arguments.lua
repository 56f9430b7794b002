-- No function raises a Lua error, whatever it is given, before or after EOapp.
local T = dofile("check.lua")

T.load()

local odd = {
  { "nil", nil }, { "true", true }, { "false", false }, { "empty table", {} },
  { "table", { 1, 2, x = "y" } }, { "function", print }, { "numeric string", "12.5" },
  { "hex string", "0x10" }, { "text", "abc" }, { "empty string", "" }, { "NaN", 0 / 0 },
  { "inf", 1 / 0 }, { "-inf", -1 / 0 }, { "2^70", 2 ^ 70 }, { "-2^70", -2 ^ 70 },
  { "-1", -1 }, { "2^32", 2 ^ 32 }, { "-2^31-1", -2 ^ 31 - 1 }, { "0.5", 0.5 },
}

-- Argument lists: none; each odd value alone, then in every place; 20 numbers; 20 mixed.
local calls = { { "no arguments", n = 0 } }
for _, v in ipairs(odd) do
  calls[#calls + 1] = { v[1], v[2], n = 1 }
  local all = { v[1] .. " everywhere", n = 12 }
  for i = 2, 13 do all[i] = v[2] end
  all.n = 12
  calls[#calls + 1] = all
end
local numbers, mixed = { "20 numbers", n = 20 }, { "20 mixed", n = 20 }
for i = 1, 20 do
  numbers[i + 1] = i * 1.5
  mixed[i + 1] = odd[(i - 1) % #odd + 1][2]
end
calls[#calls + 1] = numbers
calls[#calls + 1] = mixed

-- Calls every function but EOapp with every argument list; returns the failures.
local function call_all()
  local bad = {}
  for _, name in ipairs(T.NAMES) do
    if name ~= "EOapp" then
      for _, args in ipairs(calls) do
        local ok, err = pcall(Panels[name], unpack(args, 2, args.n + 1))
        if not ok then bad[#bad + 1] = name .. "(" .. args[1] .. "): " .. tostring(err) end
      end
    end
  end
  return bad
end

T.case("odd arguments raise no error while running", function()
  local bad = call_all()
  T.check(#bad == 0, table.concat(bad, ", "))
end)

T.case("the module works on after odd arguments", function()
  T.returns("GetTACANmode", { 3 }, Panels.GetTACANmode)
  T.returns("GetBox1master", { -1 }, Panels.GetBox1master)
  T.returns("EntityPosRep", { 1 }, Panels.EntityPosRep, 1, 2, 3, 4, 5, 6, 7, 8, "name", 10)
  local mark = T.log_mark() -- the log stays well formed line by line
  Panels.Protocol(48, "still logging")
  T.log_is(T.log_since(mark), { { 0x30, "still logging" } }, "Protocol afterwards")
end)

T.case("EOapp with odd arguments shuts down", function()
  local mark = T.log_mark()
  local r = T.pack(pcall(Panels.EOapp, 0 / 0, {}, "x", print, 2 ^ 70))
  T.check(r[1], "EOapp raised " .. tostring(r[2]))
  T.eq(r.n, 1, "EOapp result count")
  T.log_is(T.log_since(mark), T.SHUT_DOWN, "shutdown", true)
end)

T.case("odd arguments raise no error after EOapp", function()
  local bad = call_all()
  T.check(#bad == 0, table.concat(bad, ", "))
  local ok, err = pcall(Panels.EOapp, "again", nil, 1 / 0)
  T.check(ok, "second EOapp raised " .. tostring(err))
end)

T.done()
