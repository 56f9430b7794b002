-- Looks at the tactical display (gauge SAMAFmfd) in screenshots of the panel's client area.
-- Run with the native Lua 5.1 (lua5.1) by test_tactical_display.sh:
--   lua5.1 tactical_pixels.lua BACK_W BACK_H X Y W ENTITIES EXPECTED [MARKS]
-- BACK_W/H   the back buffer's size (the WindowRect's): Present stretches it onto the client
--            area, so back-buffer point (bx, by) from the top left is client pixel
--            (bx x clientW / BACK_W, by x clientH / BACK_H)
-- X Y W      the display's centre (back-buffer pixels from the centre, y up) and width
-- ENTITIES   entities.txt of the test (see tactical_feed.lua): SLOT NAME ANGLE METRES SPEED
-- EXPECTED   one check a line, on binary PPMs of the client area:
--   picture PIC RANGESCALE THRESHOLD PATHS RELATIVE
--       every entity's square where its angle and distance put it at RANGESCALE (24 for
--       2.5 nm, 48 for 5 nm ...), heading-up, in its type's colour, and the own square in the
--       centre; for each entity faster than THRESHOLD (m/s) the predicted path of 10 segments,
--       yellow and red in turn, when PATHS is 1 and none when 0, and the yellow
--       relative-motion line when RELATIVE is 1
--   lamps PIC OPTIONS
--       the twenty option lamps: lit for the bits set in OPTIONS (hex), dark for the others
--   circle PIC SLOT SHOWN
--       the yellow selection circle (radius 9.26) around the square of entity SLOT, or not
-- Prints a line of what it found for each check, and "FAIL detail" for each failure.
local back_w, back_h, X, Y, W, entities_file, expected_file, marks_file = ...
back_w, back_h, X, Y, W = tonumber(back_w), tonumber(back_h), tonumber(X), tonumber(Y), tonumber(W)
assert(back_w and back_h and X and Y and W and entities_file and expected_file,
  "usage: lua5.1 tactical_pixels.lua BACK_W BACK_H X Y W ENTITIES EXPECTED [MARKS]")

local function fail(msg) print("FAIL " .. msg) end
local marks = marks_file and assert(io.open(marks_file, "w"))

-- The display's own numbers: pixels per metre at range scale 1, the heading-up frame.
local PIXEL_SCALE = W / 539.1 * 1.1
local OWN_HEADING = 1.0
local OWN_SPEED = 200 -- m/s along the heading (tactical_feed.lua)
local PREDICT = 10 -- s, one segment a second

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
  x, y = math.floor(x + 0.5), math.floor(y + 0.5)
  if x < 0 or y < 0 or x >= p.w or y >= p.h then return { x = x, y = y, r = 0, g = 0, b = 0 } end
  local i = p.header + (y * p.w + x) * 3
  local r, g, b = p.data:byte(i, i + 2)
  return { x = x, y = y, r = r, g = g, b = b }
end
-- the client point (fractional) of the back-buffer point (x, y) from the centre, y up
local function to_client(p, x, y)
  return (back_w / 2 + x) * p.w / back_w, (back_h / 2 - y) * p.h / back_h
end
local function rgb(s) return string.format("%d,%d,%d", s.r, s.g, s.b) end
local function mark(text) if marks then marks:write(text, "\n") end end
local function dot(colour, cx, cy)
  mark(string.format("stroke none fill %s circle %.1f,%.1f %.1f,%.1f", colour, cx, cy, cx + 1, cy))
end
local function frame(colour, x0, y0, x1, y1)
  mark(string.format("stroke %s fill none rectangle %.1f,%.1f %.1f,%.1f", colour, x0, y0, x1, y1))
end

-- Solid colours: the squares and the lamps (textures at full light, stretched).
local SOLID = {
  red = function(s) return s.r >= 140 and s.g < 80 and s.b < 80 end,
  yellow = function(s) return s.r >= 140 and s.g >= 120 and s.b < 70 end,
  green = function(s) return s.g >= 130 and s.r < 90 and s.b < 90 end,
  cyan = function(s) return s.g >= 140 and s.b >= 140 and s.r < 80 end,
}
-- One-pixel lines, blended with the dark screen (53, 53, 64) by the stretch: the most
-- coloured pixel across the line decides.
local function tint(s)
  if s.r - s.b < 30 then return nil end
  if s.g >= 0.6 * s.r then return "yellow" end
  if s.g < 0.55 * s.r then return "red" end
  return "orange"
end
-- The most coloured pixel within `reach` client pixels of (cx, cy) across direction (ux, uy)
-- (a unit vector in client pixels).
local function across(p, cx, cy, ux, uy, reach)
  local best
  for t = -reach, reach, 0.5 do
    local s = pixel(p, cx - uy * t, cy + ux * t)
    if not best or s.r - s.b > best.r - best.b then best = s end
  end
  return best
end

local TYPE_COLOUR = { ["9M311"] = "red", ["9M38M1"] = "yellow", ["9M330"] = "yellow",
  ["AGM-65D"] = "cyan", ["AGM-65H"] = "cyan" }

local entities = {}
for line in io.lines(entities_file) do
  local slot, name, angle, metres, speed = line:match("^(%d+) (%S+) (%S+) (%S+) (%S+)")
  if slot then
    entities[#entities + 1] = { slot = tonumber(slot), name = name, angle = math.rad(tonumber(angle)),
      metres = tonumber(metres), speed = tonumber(speed) }
  end
end
local function entity(slot)
  for _, e in ipairs(entities) do if e.slot == slot then return e end end
end
-- Where the entity's square is, back-buffer pixels from the display centre (heading-up: the
-- angle is measured clockwise from straight up).
local function place(e, range_scale)
  local r = e.metres * PIXEL_SCALE / range_scale
  return r * math.sin(e.angle), r * math.cos(e.angle)
end

-- The square of colour `class` at (x, y) from the display centre: 16 samples over its middle
-- 6 x 6 back-buffer pixels, half of them at least of the colour (a fast mover's path and
-- relative-motion line start in its middle). Where it is not, the nearest blob of the colour
-- is named.
local function square(p, what, x, y, class)
  local cx, cy = to_client(p, X + x, Y + y)
  local good = 0
  for _, i in ipairs({ -2.8, -1.2, 1.2, 2.8 }) do
    for _, j in ipairs({ -2.8, -1.2, 1.2, 2.8 }) do
      local s = pixel(p, cx + i * p.w / back_w, cy + j * p.h / back_h)
      if SOLID[class](s) then good = good + 1 end
    end
  end
  local sx, sy = 4 * p.w / back_w, 4 * p.h / back_h
  frame(good >= 8 and "lime" or "red", cx - sx - 2, cy - sy - 2, cx + sx + 2, cy + sy + 2)
  if good >= 8 then
    print(string.format("%s: %s square at (%.1f, %.1f)", p.name, what, x, y))
    return
  end
  local near, nd
  for dy = -25, 25 do
    for dx = -25, 25 do
      local s = pixel(p, cx + dx, cy + dy)
      if SOLID[class](s) and (not nd or dx * dx + dy * dy < nd) then near, nd = { dx, dy }, dx * dx + dy * dy end
    end
  end
  fail(string.format("%s: no %s square of %s at (%.1f, %.1f) (client %d, %d: %s)%s", p.name, class,
    what, x, y, cx, cy, rgb(pixel(p, cx, cy)),
    near and string.format("; the nearest %s pixel is %d, %d client pixels off", class, near[1], near[2]) or ""))
end

-- Points along a line from (x, y) at `angle` (counter-clockwise from straight up) in client
-- pixels, and the client direction.
local function along(p, x, y, angle, t)
  local bx, by = X + x - math.sin(angle) * t, Y + y + math.cos(angle) * t
  local cx, cy = to_client(p, bx, by)
  local ux, uy = -math.sin(angle) * p.w / back_w, -math.cos(angle) * p.h / back_h
  local n = math.sqrt(ux * ux + uy * uy)
  return cx, cy, ux / n, uy / n
end

-- The predicted path: segment n (1 s of flight, `len` pixels) yellow for even n and red for
-- odd n, looked for at its middle; the first two are left out (the square and the
-- relative-motion line start there).
local function path(p, what, x, y, angle, len, shown)
  local bad = {}
  for n = 2, PREDICT - 1 do
    local cx, cy, ux, uy = along(p, x, y, angle, (n + 0.5) * len)
    local s = across(p, cx, cy, ux, uy, 2)
    local want = shown and (n % 2 == 0 and "yellow" or "red") or nil
    local got = tint(s)
    local ok = got == want
    dot(ok and (shown and "lime" or "cyan") or "red", cx, cy)
    if not ok then bad[#bad + 1] = string.format("segment %d %s (%s)", n, got or "none", rgb(s)) end
  end
  if #bad == 0 then
    print(string.format("%s: %s path %s", p.name, what, shown and "yellow and red" or "not drawn"))
  else
    fail(string.format("%s: %s path %s: %s", p.name, what,
      shown and "of yellow and red segments expected" or "expected none", table.concat(bad, ", ")))
  end
end

local function relative_line(p, what, x, y, angle, len)
  local bad = {}
  for _, f in ipairs({ 0.3, 0.5, 0.7, 0.9 }) do
    local cx, cy, ux, uy = along(p, x, y, angle, f * len)
    local s = across(p, cx, cy, ux, uy, 2)
    local ok = tint(s) == "yellow"
    dot(ok and "lime" or "red", cx, cy)
    if not ok then bad[#bad + 1] = string.format("at %.0f%% %s", 100 * f, rgb(s)) end
  end
  if #bad == 0 then
    print(string.format("%s: %s relative-motion line", p.name, what))
  else
    fail(string.format("%s: %s relative-motion line not yellow: %s", p.name, what, table.concat(bad, ", ")))
  end
end

local CHECKS = {}

function CHECKS.picture(name, range_scale, threshold, paths, relative)
  local p = picture(name)
  if not p then return end
  range_scale, threshold = tonumber(range_scale), tonumber(threshold)
  square(p, "the own aircraft", 0, 0, "green")
  local per_metre = PIXEL_SCALE / range_scale
  -- the own velocity: OWN_SPEED along the heading
  local own_e, own_n = OWN_SPEED * math.sin(OWN_HEADING), OWN_SPEED * math.cos(OWN_HEADING)
  for _, e in ipairs(entities) do
    local x, y = place(e, range_scale)
    local what = string.format("%s (slot %d)", e.name, e.slot)
    square(p, what, x, y, TYPE_COLOUR[e.name] or "green")
    if e.speed > threshold then
      -- flying due north: drawn at the heading counter-clockwise from straight up
      path(p, what, x, y, OWN_HEADING, e.speed * per_metre, paths == "1")
      if relative == "1" then
        local b = math.atan2(0 - own_e, e.speed - own_n) -- compass bearing of the relative velocity
        relative_line(p, what, x, y, OWN_HEADING - b, e.speed * PREDICT * per_metre)
      end
    end
  end
end

-- Where the lamp of each option bit stands: (column, row) on the bezel's edges.
local LAMPS = {
  [0] = { 0, 1 }, { 0, 2 }, { 0, 4 }, { 0, 3 }, { 0, 5 },
  { 6, 1 }, { 6, 2 }, { 6, 3 }, { 6, 4 }, { 6, 5 },
  { 1, 6 }, { 2, 6 }, { 3, 6 }, { 4, 6 }, { 5, 6 },
  { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 },
}
local function lamp_centre(column, row)
  local step, edge = W * 0.5 * 1.33 * 0.25, (0.8 * W + W) / 3.8
  local x = column == 0 and X - edge or column == 6 and X + edge or X - 2 * step + (column - 1) * step
  local y = row == 0 and Y + edge or row == 6 and Y - edge or Y + 2 * step - (row - 1) * step
  return x, y
end

-- A lamp lights through its button's window: green pixels in the lamp's square (60 x 60
-- times the display's scale, inset by 10 percent), none where it is off.
function CHECKS.lamps(name, options)
  local p = picture(name)
  if not p then return end
  options = tonumber(options, 16)
  local bad = {}
  for bit = 0, 19 do
    local x, y = lamp_centre(LAMPS[bit][1], LAMPS[bit][2])
    local half = 27 * PIXEL_SCALE
    local x0, y0 = to_client(p, x - half, y + half)
    local x1, y1 = to_client(p, x + half, y - half)
    local green = 0
    for cy = math.floor(y0), math.ceil(y1) do
      for cx = math.floor(x0), math.ceil(x1) do
        if SOLID.green(pixel(p, cx, cy)) then green = green + 1 end
      end
    end
    local on = math.floor(options / 2 ^ bit) % 2 == 1
    local ok = (on and green >= 8) or (not on and green == 0)
    frame(ok and (on and "lime" or "cyan") or "red", x0, y0, x1, y1)
    if not ok then
      bad[#bad + 1] = string.format("bit %d (column %d, row %d) %s with %d green pixels", bit,
        LAMPS[bit][1], LAMPS[bit][2], on and "dark" or "lit", green)
    end
  end
  if #bad == 0 then
    print(string.format("%s: lamps of options 0x%x", name, options))
  else
    fail(string.format("%s: lamps of options 0x%x: %s", name, options, table.concat(bad, ", ")))
  end
end

-- The selection circle: 16 points on the circle of radius 9.26 round the square, each
-- looked for 2 client pixels either side.
CHECKS.circle = function(name, slot, range_scale, shown)
  local p = picture(name)
  if not p then return end
  local e = entity(tonumber(slot))
  if not e then return fail("no entity in slot " .. slot) end
  local x, y = place(e, tonumber(range_scale))
  local found = 0
  for i = 0, 15 do
    local a = i * math.pi / 8
    local cx, cy = to_client(p, X + x + 9.26 * math.sin(a), Y + y + 9.26 * math.cos(a))
    local ox, oy = to_client(p, X + x, Y + y)
    local ux, uy = cx - ox, cy - oy
    local n = math.sqrt(ux * ux + uy * uy)
    -- across the radius is along the tangent: search along the radius instead
    local s = across(p, cx, cy, -uy / n, ux / n, 2)
    local yes = tint(s) == "yellow"
    if yes then found = found + 1 end
    dot(yes and "yellow" or "blue", cx, cy)
  end
  local want = shown == "1"
  if want and found < 12 then
    fail(string.format("%s: no selection circle round %s (slot %s): %d of 16 points yellow", name, e.name, slot, found))
  elseif not want and found > 3 then
    fail(string.format("%s: a selection circle round %s (slot %s): %d of 16 points yellow", name, e.name, slot, found))
  else
    print(string.format("%s: %s selection circle round %s (slot %s), %d of 16 points yellow", name,
      want and "a" or "no", e.name, slot, found))
  end
end

for line in io.lines(expected_file) do
  local words = {}
  for w in line:gmatch("%S+") do words[#words + 1] = w end
  if #words > 0 then
    local check = CHECKS[words[1]]
    if check then
      local name = table.remove(words, 1)
      check(unpack(words))
    else
      fail("unknown check " .. line)
    end
  end
end
if marks then marks:close() end
