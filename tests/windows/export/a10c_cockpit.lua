-- A simulated A-10C or A-10C II cockpit for the export script's tests: devices that take
-- clickable actions (device:performClickableAction(command, value)) the way the aircraft's
-- controls do, by the numbers of shared/reference/a10c_controls.md, and move the cockpit
-- arguments that the script reads back; radios whose frequency follows their own selectors.
-- Every click is recorded.
--
--   local devices = dofile(".../a10c_cockpit.lua")(sim, "A-10C" | "A-10C_2")
--   GetDevice = function(n) return devices[n] end
--
-- It works on sim.args (the cockpit arguments; one not set reads 0) and adds to sim:
--   sim.clicks          { {device, command, value, by = "script" | "pilot"}, ... } in order
--   sim.frozen[n]       true: device n's controls do not follow any click (no power)
--   sim.uhfNeedsPower   true: the UHF's frequency selectors follow only while its function
--                       dial is not at OFF (a stricter radio than the aircraft's, to show
--                       that a frequency handed over with the switch is not lost)
--   sim:pilot(n, command, value)   the pilot's own click in the cockpit
--
-- How the controls move (the reference's behaviour, and where it is silent our choice):
--   dials and selectors   absolute: the argument takes the value, within the dial's limits
--   TACAN wheels          only the sign counts: one position up or down, wrapping (13 tens
--                         positions, 10 ones); the channel window (args 263, 264, 265)
--                         follows, the wheels' own arguments 256, 257 show tens mod 10
--   ARC-186 wheels        one digit a click of the down or up command; the 10 MHz wheel
--                         stops at 3 and 15, the others wrap; drums 143 (digit x 0.05),
--                         144, 145 (x 0.1), 146 (x 0.25)
--   HSI knobs             relative: a click of 0.1 (one mouse-wheel notch) turns the heading
--                         bug (arg 36) or the course arrow (arg 47) by one degree
--   barometric knob       relative: a click of 0.04 (one notch) sets 0.01 inHg more; the
--                         pressure drums 56 .. 59 show it
local floor = math.floor
local function round(x) return floor(x + 0.5) end
local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end

-- The UHF's selectors, the ARC-186's drums and the ARC-210's selectors as a frequency, Hz.
local function uhfSelectors(a)
  local hundreds = round(a(162) * 10) == 1 and 3 or 2
  return hundreds * 100000000 + round(a(163) * 10) * 10000000 + round(a(164) * 10) * 1000000
         + round(a(165) * 10) * 100000 + round(a(166) * 10) * 25000
end
local function arc186Drums(a)
  return round(a(143) * 20) * 10000000 + round(a(144) * 10) * 1000000
         + round(a(145) * 10) * 100000 + round(a(146) * 4) * 25000
end
local function arc210Selectors(a)
  return round(a(554) * 10) * 100000000 + round(a(555) * 10) * 10000000
         + round(a(556) * 10) * 1000000 + round(a(557) * 10) * 100000 + round(a(558) * 10) * 25000
end

return function(sim, variant)
  sim.clicks, sim.frozen, sim.uhfNeedsPower = {}, {}, false
  local by = "script"
  local function a(n) return sim.args[n] or 0 end
  local function set(n, v) sim.args[n] = v end

  -- A device from its command table: command -> function(value).
  local function device(n, commands, extra)
    local d = extra or {}
    function d:performClickableAction(command, value)
      sim.clicks[#sim.clicks + 1] = { n, command, value, by = by }
      if sim.frozen[n] then return end
      local f = commands[command]
      if f then f(tonumber(value) or 0) end
    end
    return d
  end
  local function absolute(arg, hi)
    return function(v) set(arg, clamp(v, 0, hi)) end
  end

  local devices = {}
  devices[0] = { get_argument_value = function(_, n) return sim.args[n] or 0 end }

  -- UHF AN/ARC-164, device 54.
  local function uhfOn() return round(a(168) * 10) ~= 0 end
  local function selector(arg, hi)
    return function(v)
      if sim.uhfNeedsPower and not uhfOn() then return end
      set(arg, clamp(v, 0, hi))
    end
  end
  devices[54] = device(54, {
    [3008] = absolute(168, 0.3), [3007] = absolute(167, 0.2), [3001] = selector(161, 0.95),
    [3002] = selector(162, 0.2), [3003] = selector(163, 0.9), [3004] = selector(164, 0.9),
    [3005] = selector(165, 0.9), [3006] = selector(166, 0.3),
  }, {
    get_frequency = function()
      local mode = round(a(167) * 10)
      if mode == 2 then return 243000000 end
      if mode == 1 then return 225000000 + round(a(161) * 20) * 1000000 end  -- presets
      return uhfSelectors(a)
    end,
    set_frequency = function(_, hz) if uhfOn() then sim.set[54] = hz end end,
  })

  -- VHF AM, device 55: the ARC-186 in the A-10C, the ARC-210 in the A-10C II.
  if variant == "A-10C_2" then
    devices[55] = device(55, {
      [3043] = absolute(551, 0.6), [3044] = absolute(553, 0.6), [3025] = absolute(554, 0.3),
      [3023] = absolute(555, 0.9), [3021] = absolute(556, 0.9), [3019] = absolute(557, 0.9),
      [3017] = absolute(558, 0.3),
    }, {
      get_frequency = function()
        local secondary = round(a(553) * 10)
        if secondary == 5 then return 243000000 end
        if secondary == 6 then return 121500000 end
        return arc210Selectors(a)
      end,
      set_frequency = function(_, hz) sim.set[55] = hz end,
    })
  else
    local function wheel(drum, per, first, last, step)
      return function()
        local d = round(a(drum) / per) + step
        if first == 3 then d = clamp(d, first, last) else d = d % (last + 1) end
        set(drum, d * per)
      end
    end
    devices[55] = device(55, {
      [3004] = absolute(135, 0.3), [3003] = absolute(138, 0.2),
      [3009] = wheel(143, 0.05, 3, 15, -1), [3010] = wheel(143, 0.05, 3, 15, 1),
      [3011] = wheel(144, 0.1, 0, 9, -1), [3012] = wheel(144, 0.1, 0, 9, 1),
      [3013] = wheel(145, 0.1, 0, 9, -1), [3014] = wheel(145, 0.1, 0, 9, 1),
      [3015] = wheel(146, 0.25, 0, 3, -1), [3016] = wheel(146, 0.25, 0, 3, 1),
    }, {
      get_frequency = function()
        local selection = round(a(135) * 10)
        if selection == 0 then return 40500000 end   -- EMER FM
        if selection == 1 then return 121500000 end  -- EMER AM
        return arc186Drums(a)
      end,
      set_frequency = function(_, hz) sim.set[55] = hz end,
    })
  end
  devices[56] = { get_frequency = function() return 30000000 end, set_frequency = function() end }

  -- TACAN control panel, device 74.
  local function tacanWheels()
    return (a(263) > 0.05 and 10 or 0) + round(a(264) * 10) % 10, round(a(265) * 10) % 10
  end
  local function showTacan(tens, ones)
    set(263, tens >= 10 and 1 or 0); set(264, tens % 10 / 10); set(256, tens % 10 / 10)
    set(265, ones / 10); set(257, ones / 10)
  end
  devices[74] = device(74, {
    [3001] = function(v)
      local tens, ones = tacanWheels()
      showTacan((tens + (v > 0 and 1 or -1)) % 13, ones)
    end,
    [3002] = function(v)
      local tens, ones = tacanWheels()
      showTacan(tens, (ones + (v > 0 and 1 or -1)) % 10)
    end,
    [3003] = function(v) set(258, clamp(v, 0, 1)); set(266, clamp(v, 0, 1)) end,
    [3006] = absolute(262, 0.4),
  })

  -- HSI, device 45, and the barometric knob on device 35.
  devices[45] = device(45, {
    [3001] = function(v) set(45, (a(45) + v) % 1); set(36, (a(36) + v / 36) % 1) end,
    [3002] = function(v) set(44, (a(44) + v) % 1); set(47, (a(47) + v / 36) % 1) end,
  })
  devices[35] = device(35, {
    [3001] = function(v)
      set(62, (a(62) + v) % 1)
      local hundredths = round((a(56) * 1000 + a(57) * 100 + a(58) * 10 + a(59)) * 10) + round(v * 25)
      set(56, floor(hundredths / 1000) % 10 / 10); set(57, floor(hundredths / 100) % 10 / 10)
      set(58, floor(hundredths / 10) % 10 / 10); set(59, hundredths % 10 / 10)
    end,
  })

  function sim:pilot(n, command, value)
    by = "pilot"
    devices[n]:performClickableAction(command, value)
    by = "script"
  end
  -- The script's clicks on device n (all devices when n is nil), as "device command value".
  function sim:scriptClicks(n)
    local out = {}
    for _, c in ipairs(self.clicks) do
      if c.by == "script" and (n == nil or c[1] == n) then
        out[#out + 1] = string.format("%d %d %.2f", c[1], c[2], c[3])
      end
    end
    return out
  end
  return devices
end
