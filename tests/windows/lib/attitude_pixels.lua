-- Looks at the attitude indicator and the HSI in screenshots of the panel's client area.
-- Run with the native Lua 5.1 (lua5.1) by the Windows-tier shell tests:
--   lua5.1 attitude_pixels.lua BACK_W BACK_H EXPECTED [MARKS]
-- BACK_W/H     the back buffer's size (the WindowRect's width and height): Present stretches
--              it onto the client area, so a back-buffer point lands on client pixel
--              (bx x clientW / BACK_W, by x clientH / BACK_H) from the top left
-- EXPECTED     one check a line; pictures are binary PPMs of the client area; positions in
--              back-buffer pixels from its centre, y up; X Y an instrument's centre at scale 1:
--   horizon PIC X Y PITCH BANK [LEVEL]
--       the bowl's sky/ground boundary where ADIStatus 1 and 2 put it: found along two scan
--       lines across the boundary, 75 either side of the centre along it; with LEVEL (a
--       picture at pitch 0 and the same bank) the pitch's shift from where it is there;
--       and the two bank pointers turned with the bowl
--   triangle PIC X Y ANGLE CLASS
--       the steering triangle (the bank pointers' triangle 3, tip 96 below the centre, base at
--       117, turned ANGLE degrees counter-clockwise) shown only there, of CLASS green, amber
--       or pointer (the top bank pointer's colour); CLASS none: shown nowhere on the lower
--       scale (ANGLE unused)
--   flag PIC X Y NAME SHOWN
--       the flag NAME (adi.left adi.top adi.off hsi.power hsi.range hsi.course hsi.to
--       hsi.from, at course 0) in its colours when SHOWN is 1, none of them there when 0
--   card PIC0 PIC1 X Y
--       the compass card of PIC1 is that of PIC0 turned a quarter turn clockwise, and the
--       face around it and under its transparent middle the same (course arrow and bearing
--       pointers at 45 degrees in both)
--   powerflag PIC X Y SHOWN
--       only the HSI power flag, shown or not (a cheap look for the driver's polling)
--   filled PIC X Y [R]
--       the bowl fills the ball window (radius R round the centre, default 96, the Horizon's
--       at scale 1): no pixel there has the panel's background colour #353540, which shows
--       through where the bowl (or the standby indicator's drum) has a hole
-- Prints a line of what it found for each check, and "FAIL detail" for each failure.
local back_w, back_h, expected_file, marks_file = ...
back_w, back_h = tonumber(back_w), tonumber(back_h)
assert(back_w and back_h and expected_file,
  "usage: lua5.1 attitude_pixels.lua BACK_W BACK_H EXPECTED [MARKS]")

local function fail(msg) print("FAIL " .. msg) end
local marks = marks_file and assert(io.open(marks_file, "w"))

local pictures = {}
local function picture(name)
  if pictures[name] then return pictures[name] end
  local f = io.open(name, "rb")
  if not f then
    fail("no picture " .. name)
    return nil
  end
  local data = f:read("*a")
  f:close()
  local w, h, maxval, header = data:match("^P6%s+(%d+)%s+(%d+)%s+(%d+)%s()")
  if not w or tonumber(maxval) ~= 255 then
    fail(name .. " is no 8-bit binary PPM")
    return nil
  end
  local p = { data = data, w = tonumber(w), h = tonumber(h), header = tonumber(header), name = name }
  pictures[name] = p
  return p
end

local function pixel(p, x, y)
  if x < 0 or y < 0 or x >= p.w or y >= p.h then return nil end
  local i = p.header + (y * p.w + x) * 3
  return p.data:byte(i, i + 2)
end

-- the client pixel under the back-buffer point (x, y) from the centre, y up
local function to_client(p, x, y)
  return math.floor((back_w / 2 + x) * p.w / back_w), math.floor((back_h / 2 - y) * p.h / back_h)
end
local function at(p, x, y)
  local cx, cy = to_client(p, x, y)
  local r, g, b = pixel(p, cx, cy)
  return { x = cx, y = cy, r = r or 0, g = g or 0, b = b or 0 }
end
local function mark(colour, s)
  if marks then
    marks:write(string.format("stroke none fill %s circle %d,%d %d,%d\n", colour, s.x, s.y, s.x + 1, s.y))
  end
end

-- Colour classes.
local CLASSES = {
  red = function(s) return s.r >= 150 and s.g < 90 and s.b < 90 end,
  yellow = function(s) return s.r >= 170 and s.g >= 130 and s.b < 100 end,
  green = function(s) return s.g >= 150 and s.r < 120 and s.b < 120 end,
  white = function(s) return math.min(s.r, s.g, s.b) >= 170 end,
  black = function(s) return math.max(s.r, s.g, s.b) < 60 end,
  orange = function(s) return s.r >= 180 and s.g >= 90 and s.g < 200 and s.b < 80 end,
}
CLASSES.amber = CLASSES.yellow
local function rgb(s) return string.format("%d,%d,%d", s.r, s.g, s.b) end

-- The shares of the classes among samples.
local function shares(samples)
  local out = {}
  for name, test in pairs(CLASSES) do
    local n = 0
    for _, s in ipairs(samples) do if test(s) then n = n + 1 end end
    out[name] = n / math.max(#samples, 1)
  end
  return out
end

-- Samples of a quad given by its corners in quad order (top left, top right, bottom left,
-- bottom right), inset by 15 percent, on a grid of n x n.
local function quad_samples(p, x0, y0, c, n)
  local list = {}
  for i = 0, n - 1 do
    for j = 0, n - 1 do
      local u, v = 0.15 + 0.7 * i / (n - 1), 0.15 + 0.7 * j / (n - 1)
      local top_x = c[1][1] + (c[2][1] - c[1][1]) * u
      local top_y = c[1][2] + (c[2][2] - c[1][2]) * u
      local bot_x = c[3][1] + (c[4][1] - c[3][1]) * u
      local bot_y = c[3][2] + (c[4][2] - c[3][2]) * u
      list[#list + 1] = at(p, x0 + top_x + (bot_x - top_x) * v, y0 + top_y + (bot_y - top_y) * v)
    end
  end
  return list
end
local function box(x0, x1, y0, y1) return { { x0, y1 }, { x1, y1 }, { x0, y0 }, { x1, y0 } } end

---------------------------------------------------------------------------------------------
-- The bowl: along a scan line across the boundary the sky (light) lies on the side the bowl's
-- up points to, the ground (dark) on the other; the boundary is where the two meet best.
-- (the light falls from one side: the sky darkens to about 55 there, the ground is below 25)
local function sky(s) return math.min(s.r, s.g, s.b) >= 40 end
-- The boundary's offset along the bowl's up at `side` (back-buffer units beside the centre
-- along the boundary), and the count of samples on the wrong side of it.
local function boundary(p, x0, y0, b, side, expected)
  local samples = {}
  for t = 60, -60, -1 do
    -- the point (side, t) of the bowl's frame turned by the bank; t from 60 (up) to -60
    local s = at(p, x0 + side * math.cos(b) - t * math.sin(b), y0 + side * math.sin(b) + t * math.cos(b))
    s.t = t
    samples[#samples + 1] = s
  end
  local best, best_e
  for e = 59, -59, -1 do
    local wrong = 0
    for _, s in ipairs(samples) do
      if (s.t > e) ~= sky(s) then wrong = wrong + 1 end
    end
    if not best or wrong < best then best, best_e = wrong, e end
  end
  for _, s in ipairs(samples) do mark(s.t > expected and "cyan" or "magenta", s) end
  return best_e, best, #samples
end
-- With LEVEL, a picture of the same bank at pitch 0, the offset is looked for from where the
-- boundary is in LEVEL (the skin's horizon is a white line, which reads as sky: the boundary
-- at pitch 0 lies at its lower edge, 2 or 3 below the centre).
local function horizon(name, x0, y0, pitch, bank, level_name)
  local p = picture(name)
  local level = level_name and picture(level_name)
  if not p or (level_name and not level) then return end
  local a = pitch * -1.5707964       -- about x
  local b = math.rad(bank * 180)     -- about z, counter-clockwise
  local L = math.asin(75 / 130)
  local shift = -130 * math.cos(L) * math.sin(a) -- the boundary's offset along the bowl's up
  local found = {}
  for _, side in ipairs({ -75, 75 }) do
    local base, tolerance = 0, 4 -- a facet of the bowl or a pixel of the stretch either way
    if level then base = boundary(level, x0, y0, b, side, 0) end
    local expected = base + shift
    local e, wrong, n = boundary(p, x0, y0, b, side, expected)
    found[#found + 1] = string.format("%d at %d beside the centre, expected %.1f (%d of %d samples off)", e, side,
      expected, wrong, n)
    if math.abs(e - expected) > tolerance or wrong > 12 then
      fail(string.format("%s: pitch %g bank %g: the sky/ground boundary lies %d along the bowl's up at %d beside the centre (%d samples on the wrong side), expected %.1f%s",
        name, pitch, bank, e, side, wrong, expected, level and string.format(" (%.1f from %s's)", shift, level_name) or ""))
    end
  end
  -- the bank pointers turn with the bowl: the top one along its up, the bottom one along its
  -- down, where each is wide (75 to 90 out; the steering triangle lies beyond 96)
  local pointers = {}
  for _, ptr in ipairs({ { "top", 1 }, { "bottom", -1 } }) do
    local lit_count, seen = 0, {}
    for _, r in ipairs({ 78, 82, 86 }) do
      local s = at(p, x0 - ptr[2] * r * math.sin(b), y0 + ptr[2] * r * math.cos(b))
      mark("yellow", s)
      seen[#seen + 1] = rgb(s)
      -- whiter than the sky, which is at most about 206
      if math.min(s.r, s.g, s.b) >= 220 then lit_count = lit_count + 1 end
    end
    pointers[#pointers + 1] = ptr[1] .. " pointer " .. table.concat(seen, " ")
    if lit_count < 2 then
      fail(string.format("%s: bank %g: the %s bank pointer is not at %g degrees: %s", name, bank, ptr[1],
        bank * 180, table.concat(seen, " ")))
    end
  end
  print(string.format("%s horizon pitch %g bank %g: %s; %s", name, pitch, bank, table.concat(found, "; "),
    table.concat(pointers, "; ")))
end

---------------------------------------------------------------------------------------------
-- The steering triangle: a point r below the centre turned `deg` counter-clockwise, moved
-- `across` to the side.
local function lower(x0, y0, deg, r, across)
  local c = math.rad(deg)
  return x0 + r * math.sin(c) + (across or 0) * math.cos(c), y0 - r * math.cos(c) + (across or 0) * math.sin(c)
end
local function upper(x0, y0, r) return x0, y0 + r end
local function lit(s) return CLASSES.white(s) or CLASSES.green(s) or CLASSES.yellow(s) end
-- where the triangle is wide: (distance from the centre, offset across)
local BODY = { { 104, 0 }, { 108, 0 }, { 112, 0 }, { 113, -2.5 }, { 113, 2.5 } }

local function triangle(name, x0, y0, angle, class)
  local p = picture(name)
  if not p then return end
  local seen = {}
  for deg = -80, 80 do
    local all = true
    for _, b in ipairs(BODY) do
      if not lit(at(p, lower(x0, y0, deg, b[1], b[2]))) then all = false break end
    end
    if all then seen[#seen + 1] = deg end
  end
  local where = #seen > 0 and (seen[1] .. " to " .. seen[#seen]) or "nowhere"
  if class == "none" then
    print(string.format("%s triangle: none expected, lit over the lower scale %s", name, where))
    if #seen > 0 then
      fail(string.format("%s: a steering triangle shows at %s degrees where none belongs", name, where))
    end
    return
  end
  for _, deg in ipairs(seen) do
    if math.abs(deg - angle) > 5 then
      fail(string.format("%s: the steering triangle shows at %d degrees (lit %s), expected only at %.1f",
        name, deg, where, angle))
      break
    end
  end
  -- its colour along its axis, against the top pointer at the same distances from its tip
  local report, wrong = {}, 0
  for _, d in ipairs({ 9, 12, 15, 17 }) do
    local s = at(p, lower(x0, y0, angle, 96 + d))
    local ok
    if class == "pointer" then
      local ref = at(p, upper(x0, y0, 96 - d))
      ok = lit(s) and not CLASSES.green(s) and not CLASSES.yellow(s) and
        math.max(math.abs(s.r - ref.r), math.abs(s.g - ref.g), math.abs(s.b - ref.b)) <= 40
      report[#report + 1] = rgb(s) .. " (pointer " .. rgb(ref) .. ")"
    else
      ok = CLASSES[class](s)
      report[#report + 1] = rgb(s)
    end
    mark(ok and "lime" or "red", s)
    if not ok then wrong = wrong + 1 end
  end
  print(string.format("%s triangle at %.1f (%s): lit over the lower scale %s; along its axis %s", name,
    angle, class, where, table.concat(report, " ")))
  if wrong > 1 then
    fail(string.format("%s: no %s steering triangle at %.1f degrees: along its axis %s (lit over the lower scale %s)",
      name, class, angle, table.concat(report, " "), where))
  end
end

---------------------------------------------------------------------------------------------
-- Flags: their places (the meshes' corners) and colours.
local FLAGS = {
  -- left edge, behind the glide-slope pointer at 0: its rows above and below it
  ["adi.left"] = { quads = { box(-125, -110, 6, 15), box(-125, -110, -15, -6) }, hatched = true },
  ["adi.top"] = { quads = { { { -15, 113.2075 }, { 15, 105.7075 }, { -15, 98.2075 }, { 15, 90.7075 } } },
    hatched = true },
  -- the corner OFF flag: the square part of its fan
  ["adi.off"] = { quads = { box(-97.5, -60, -97.5, -60) }, colour = "red", least = 0.4 },
  ["hsi.power"] = { quads = { box(117, 147, 15, 75) }, colour = "red", least = 0.3 },
  ["hsi.range"] = { quads = { box(-137.214, -107.214, 83.1, 98.1) }, hatched = true },
  ["hsi.course"] = { quads = { box(-39, -9, 15, 30) }, colour = "red", least = 0.3 },
  -- the triangles beside the course arrow's shaft
  ["hsi.to"] = { quads = { box(2.5, 4.5, 37.5, 39.5), box(-4.5, -2.5, 37.5, 39.5) }, colour = "white", least = 0.6 },
  ["hsi.from"] = { quads = { box(2.5, 4.5, -39.5, -37.5), box(-4.5, -2.5, -39.5, -37.5) }, colour = "white", least = 0.6 },
}
local function flag_samples(p, x0, y0, f)
  local list = {}
  for _, q in ipairs(f.quads) do
    for _, s in ipairs(quad_samples(p, x0, y0, q, 6)) do list[#list + 1] = s end
  end
  return list
end
local function flag(name, x0, y0, which, shown)
  local p = picture(name)
  local f = FLAGS[which]
  if not p then return end
  if not f then
    fail("no flag " .. tostring(which))
    return
  end
  local samples = flag_samples(p, x0, y0, f)
  local sh = shares(samples)
  local on
  if f.hatched then
    on = sh.yellow >= 0.2 and sh.black >= 0.1
  else
    on = sh[f.colour] >= f.least
  end
  -- cleared: none of the flag's colours left
  local off = (f.hatched and sh.yellow < 0.03) or (not f.hatched and sh[f.colour] < 0.05)
  for _, s in ipairs(samples) do mark(shown and "lime" or "cyan", s) end
  local seen = string.format("%.0f%% red, %.0f%% yellow, %.0f%% black, %.0f%% white", sh.red * 100,
    sh.yellow * 100, sh.black * 100, sh.white * 100)
  print(string.format("%s flag %s (%s): %s", name, which, shown and "shown" or "cleared", seen))
  if shown and not on then
    fail(string.format("%s: the %s flag does not show (%s at its place; expected %s)", name, which, seen,
      f.hatched and "yellow and black hatching" or f.colour))
  elseif not shown and not off then
    fail(string.format("%s: the %s flag still shows (%s at its place)", name, which, seen))
  end
end

---------------------------------------------------------------------------------------------
-- The compass card. Samples in the card's lettering, 62 to 84 from the centre (inside the
-- ticks, which look alike at every turn of 5 degrees), away from the
-- diagonals (where the course arrow and the bearing pointers lie): light ones must be light
-- in the other picture a quarter turn clockwise on, dark ones dark (a pixel of slack either
-- way, for the stretch onto the client area).
local function light(s) return math.min(s.r, s.g, s.b) >= 128 end
local function dark(s) return math.max(s.r, s.g, s.b) < 64 end
local function near(p, s, test)
  for dy = -1, 1 do
    for dx = -1, 1 do
      local r, g, b = pixel(p, s.x + dx, s.y + dy)
      if r and test({ r = r, g = g, b = b }) then return true end
    end
  end
  return false
end
local function off_diagonal(bearing)
  local d = bearing % 90
  return math.abs(d - 45) > 11
end
local function match(p0, p1, x0, y0, turn)
  local lights, light_kept, darks, dark_kept = 0, 0, 0, 0
  for r = 62, 84, 2 do
    for bearing = 0, 359.5, 0.5 do
      if off_diagonal(bearing) and off_diagonal(bearing + turn) then
        local a0, a1 = math.rad(bearing), math.rad(bearing + turn)
        local s0 = at(p0, x0 + r * math.sin(a0), y0 + r * math.cos(a0))
        local s1 = at(p1, x0 + r * math.sin(a1), y0 + r * math.cos(a1))
        if light(s0) then
          lights = lights + 1
          if near(p1, s1, light) then light_kept = light_kept + 1 end
        elseif dark(s0) then
          darks = darks + 1
          if near(p1, s1, dark) then dark_kept = dark_kept + 1 end
        end
      end
    end
  end
  return light_kept / math.max(lights, 1), dark_kept / math.max(darks, 1), lights, darks
end
local function card(name0, name1, x0, y0)
  local p0, p1 = picture(name0), picture(name1)
  if not p0 or not p1 then return end
  local l90, d90, lights = match(p0, p1, x0, y0, 90)
  local l0, d0 = match(p0, p1, x0, y0, 0)
  local l270, d270 = match(p0, p1, x0, y0, -90)
  print(string.format("card %s -> %s: light kept / dark kept, turned clockwise %.1f%% / %.1f%%, not turned %.1f%% / %.1f%%, turned counter-clockwise %.1f%% / %.1f%% (%d light samples)",
    name0, name1, l90 * 100, d90 * 100, l0 * 100, d0 * 100, l270 * 100, d270 * 100, lights))
  if lights < 200 then fail(string.format("%s: only %d light samples in the card's lettering", name0, lights)) end
  if l90 < 0.93 or d90 < 0.97 then
    fail(string.format("%s: the card is not %s's turned a quarter turn clockwise: %.1f%% of its light and %.1f%% of its dark lettering samples found there",
      name1, name0, l90 * 100, d90 * 100))
  end
  if l0 > 0.85 or l270 > 0.85 then
    fail(string.format("%s: the card looks as much like %s unturned (%.1f%%) or turned the other way (%.1f%%): the comparison sees nothing",
      name1, name0, l0 * 100, l270 * 100))
  end
  -- the face: every client pixel of the face square outside the card (its rim at 105) but the
  -- course window, whose counter follows the card; and the transparent middle of the card
  local c0x, c0y = to_client(p0, x0 - 148, y0 + 148)
  local c1x, c1y = to_client(p0, x0 + 148, y0 - 148)
  local ccx, ccy = to_client(p0, x0, y0)
  local sx, sy = p0.w / back_w, p0.h / back_h
  local ring, ring_diff, middle, middle_diff, orange = 0, 0, 0, 0, 0
  local first
  for cy = c0y, c1y do
    for cx = c0x, c1x do
      local bx, by = (cx + 0.5 - ccx) / sx, (ccy - cy - 0.5) / sy
      local r = math.sqrt(bx * bx + by * by)
      local in_ring = r >= 109 and not (bx >= 100 and by >= 70 and by <= 106)
      local in_middle = r <= 56
      if in_ring or in_middle then
        local r0, g0, b0 = pixel(p0, cx, cy)
        local r1, g1, b1 = pixel(p1, cx, cy)
        local same = r0 == r1 and g0 == g1 and b0 == b1
        if in_ring then
          ring = ring + 1
          if not same then ring_diff = ring_diff + 1 end
        else
          middle = middle + 1
          if not same then middle_diff = middle_diff + 1 end
          if CLASSES.orange({ r = r1, g = g1, b = b1 }) then orange = orange + 1 end
        end
        if not same and not first then
          first = string.format("(%d,%d) %d,%d,%d -> %d,%d,%d", cx, cy, r0, g0, b0, r1, g1, b1)
        end
      end
    end
  end
  print(string.format("card %s -> %s: face outside the card %d of %d pixels changed, middle %d of %d changed, %d orange (the face's aircraft symbol)%s",
    name0, name1, ring_diff, ring, middle_diff, middle, orange, first and ", e.g. " .. first or ""))
  if ring_diff > 0 then
    fail(string.format("%s: the face around the card changed with the card: %d of %d pixels, e.g. %s", name1, ring_diff,
      ring, first))
  end
  if middle_diff > 0 then
    fail(string.format("%s: the card's transparent middle changed as the card turned: %d of %d pixels, e.g. %s",
      name1, middle_diff, middle, first))
  end
  if orange < 20 then
    fail(string.format("%s: the face's aircraft symbol does not show through the card's middle (%d orange pixels)",
      name1, orange))
  end
end

-- No pixel of the ball window (radius 96, inside the mask's opening of 98.7) shows the
-- panel's background: the bowl covers it all.
local function filled(name, x0, y0, r)
  local p = picture(name)
  if not p then return end
  r = r or 96
  local holes, looked, first = 0, 0, nil
  for y = -r, r, 2 do
    for x = -r, r, 2 do
      if x * x + y * y <= r * r then
        local s = at(p, x0 + x, y0 + y)
        looked = looked + 1
        if s.r == 0x35 and s.g == 0x35 and s.b == 0x40 then
          holes = holes + 1
          first = first or string.format("(%d, %d)", x, y)
          mark("red", s)
        end
      end
    end
  end
  print(string.format("%s bowl: %d of %d points of the window show the background", name, holes, looked))
  if holes > 0 then fail(string.format("%s: the bowl leaves %d of %d points of its window open, e.g. %s", name, holes, looked, first)) end
end

---------------------------------------------------------------------------------------------

local lines = 0
for line in assert(io.open(expected_file)):lines() do
  local w = {}
  for word in line:gmatch("%S+") do w[#w + 1] = word end
  local n = function(i) return tonumber(w[i]) end
  local kind = w[1]
  if kind == "horizon" then
    horizon(w[2], n(3), n(4), n(5), n(6), w[7])
  elseif kind == "triangle" then
    triangle(w[2], n(3), n(4), n(5), w[6])
  elseif kind == "flag" then
    flag(w[2], n(3), n(4), w[5], w[6] == "1")
  elseif kind == "powerflag" then
    flag(w[2], n(3), n(4), "hsi.power", w[5] == "1")
  elseif kind == "filled" then
    filled(w[2], n(3), n(4), n(5))
  elseif kind == "card" then
    card(w[2], w[3], n(4), n(5))
  elseif kind then
    fail("unknown line in " .. expected_file .. ": " .. line)
  end
  if kind then lines = lines + 1 end
end
if lines == 0 then fail("nothing to look for in " .. expected_file) end
if marks then marks:close() end
