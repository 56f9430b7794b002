-- Looks for the engine and APU dials' needles in a screenshot of the panel's client area.
-- Run with the native Lua 5.1 (lua5.1) by the Windows-tier shell tests:
--   lua5.1 dial_pixels.lua DIAL_LAWS_H BACK_W BACK_H EXPECTED [MARKS] < client.ppm
-- client.ppm   the client area only, as binary PPM (convert shot.png -crop ... ppm:-)
-- BACK_W/H     the back buffer's size (the WindowRect's width and height): Present stretches
--              it onto the client area, so a back-buffer point (bx, by) from its top left
--              lands on client pixel (bx x clientW / BACK_W, by x clientH / BACK_H)
-- DIAL_LAWS_H  instruments/dial_laws.h: DIAL_LAW(name, face, Start, Span) lines
-- EXPECTED     one line per pointer, positions in back-buffer pixels from its centre, y up:
--   needle  LABEL LAW X Y SCALE VALUE [PREVIOUS]
--       a dial's needle about (X, Y), at angle Start - VALUE x Span (counter-clockwise
--       positive, 0 at 12 o'clock), bright from 20 to 50 units x SCALE out along its ray;
--       dark from 20 to 40 units along the ray of PREVIOUS (when that is more than 30
--       degrees away)
--   pointer LABEL X Y DX DY SCALE VALUE [PREVIOUS]
--       a sub-dial's two-ended pointer turning about (X + DX x SCALE, Y + DY x SCALE), one
--       clockwise turn per 1.0 of VALUE, bright from -10 to 5 units x SCALE along its axis;
--       dark from 4 to 8 units either side of the pivot along PREVIOUS's axis (when that is
--       more than 45 degrees away)
-- MARKS        a file to write the sample points to, as ImageMagick drawing primitives
--              (a dot "fill lime circle x,y x+1,y" on a new ray, "fill red ..." on an old
--              one) in client pixels, for a picture of where the samples were taken
-- Prints for every pointer a line of what it found (the least bright channel of each
-- sample on the new ray, the brightest channel on the old one) and "FAIL detail" for each
-- failure. Bright: every channel >= 150 (the needles are lit to about 192 grey). Dark: every
-- channel < 110; the faces' lettering may brighten one sample of an old ray, not more.
local laws_file, back_w, back_h, expected_file, marks_file = ...
back_w, back_h = tonumber(back_w), tonumber(back_h)
assert(laws_file and back_w and back_h and expected_file,
  "usage: lua5.1 dial_pixels.lua DIAL_LAWS_H BACK_W BACK_H EXPECTED < client.ppm")

local BRIGHT, DARK = 150, 110

local function fail(msg) print("FAIL " .. msg) end
local marks = marks_file and assert(io.open(marks_file, "w"))
local function mark(colour, samples)
  if not marks then return end
  for _, s in ipairs(samples) do
    marks:write(string.format("fill %s circle %d,%d %d,%d\n", colour, s.x, s.y, s.x + 1, s.y))
  end
end

-- The laws, as the module's own header gives them.
local laws = {}
for line in assert(io.open(laws_file)):lines() do
  local name, start, span = line:match("^%s*DIAL_LAW%(%s*([%w_]+)%s*,%s*[%w_]+%s*,%s*([-%d.]+)f?%s*,%s*([-%d.]+)f?%s*%)")
  if name then laws[name] = { start = tonumber(start), span = tonumber(span) } end
end

-- The picture.
local data = io.stdin:read("*a")
local w, h, maxval, header = data:match("^P6%s+(%d+)%s+(%d+)%s+(%d+)%s()")
if not w then
  fail("the screenshot is no binary PPM")
  os.exit(1)
end
w, h, header = tonumber(w), tonumber(h), tonumber(header)
if tonumber(maxval) ~= 255 or #data < header - 1 + w * h * 3 then
  fail("the screenshot is no 8-bit PPM of " .. w .. " x " .. h)
  os.exit(1)
end
local sx, sy = w / back_w, h / back_h

-- r, g, b of client pixel (x, y); nil outside the picture
local function pixel(x, y)
  if x < 0 or y < 0 or x >= w or y >= h then return nil end
  local i = header + (y * w + x) * 3
  return data:byte(i, i + 2)
end

-- The client pixel under the back-buffer point (x, y) from the back buffer's centre, y up.
local function to_client(x, y)
  return math.floor((back_w / 2 + x) * sx), math.floor((back_h / 2 - y) * sy)
end

-- Samples along the ray from (x0, y0) at `bearing` degrees clockwise from 12 o'clock, at
-- the distances given (back-buffer pixels). Returns a list of {x, y, r, g, b}.
local function ray(x0, y0, bearing, distances)
  local b = math.rad(bearing)
  local list = {}
  for _, d in ipairs(distances) do
    local cx, cy = to_client(x0 + d * math.sin(b), y0 + d * math.cos(b))
    local r, g, bl = pixel(cx, cy)
    list[#list + 1] = { x = cx, y = cy, r = r or -1, g = g or -1, b = bl or -1 }
  end
  return list
end

local function least(s) return math.min(s.r, s.g, s.b) end
local function most(s) return math.max(s.r, s.g, s.b) end
local function listed(samples, f)
  local out = {}
  for i, s in ipairs(samples) do out[i] = tostring(f(s)) end
  return table.concat(out, " ")
end
local function where(s) return "(" .. s.x .. "," .. s.y .. ")" end

-- The difference of two bearings in degrees, 0 .. 180; for a two-ended pointer 0 .. 90.
local function apart(a, b, period)
  local d = math.abs(a - b) % period
  return math.min(d, period - d)
end

-- Checks one pointer: bright along the new ray, dark along the old one.
local function check(label, x0, y0, bearing, bright_at, old_bearing, dark_at, min_apart, period)
  local report = string.format("%s: bearing %.1f", label, bearing % 360)
  local new = ray(x0, y0, bearing, bright_at)
  mark("lime", new)
  local dull = {}
  for _, s in ipairs(new) do if least(s) < BRIGHT then dull[#dull + 1] = s end end
  report = report .. ", new ray (least channel) " .. listed(new, least)
  if #dull > 0 then
    fail(string.format("%s: needle not bright at bearing %.1f, e.g. at client %s: %d,%d,%d",
      label, bearing % 360, where(dull[1]), dull[1].r, dull[1].g, dull[1].b))
  end
  if old_bearing and apart(bearing, old_bearing, period) > min_apart then
    local old = ray(x0, y0, old_bearing, dark_at)
    mark("red", old)
    local lit = {}
    for _, s in ipairs(old) do if most(s) >= DARK then lit[#lit + 1] = s end end
    report = report .. string.format("; old bearing %.1f (brightest channel) %s", old_bearing % 360,
      listed(old, most))
    if #lit > 1 then
      fail(string.format("%s: still something bright at the old bearing %.1f: %d of %d samples, e.g. at client %s: %d,%d,%d",
        label, old_bearing % 360, #lit, #old, where(lit[1]), lit[1].r, lit[1].g, lit[1].b))
    end
  end
  print(report)
end

local NEEDLE_BRIGHT = { 20, 25, 30, 35, 40, 45, 50 }
local NEEDLE_DARK = { 20, 25, 30, 35, 40 } -- inside the numerals
local POINTER_BRIGHT = { -10, -7, -4, -1, 2, 5 }
local POINTER_DARK = { -8, -6, -4, 4, 6, 8 } -- inside the sub-dial's ticks

local function scaled(list, scale)
  local out = {}
  for i, d in ipairs(list) do out[i] = d * scale end
  return out
end

local lines = 0
for line in assert(io.open(expected_file)):lines() do
  local words = {}
  for word in line:gmatch("%S+") do words[#words + 1] = word end
  local kind = words[1]
  if kind == "needle" then
    lines = lines + 1
    local label, law_name = words[2], words[3]
    local x, y, scale, value, previous = tonumber(words[4]), tonumber(words[5]),
      tonumber(words[6]), tonumber(words[7]), tonumber(words[8])
    local law = laws[law_name]
    if not law then
      fail(label .. ": no law " .. law_name .. " in " .. laws_file)
    else
      -- the bearing, clockwise, is minus the angle
      local function bearing(v) return math.deg(-(law.start - v * law.span)) end
      check(label .. " " .. value, x, y, bearing(value), scaled(NEEDLE_BRIGHT, scale),
        previous and bearing(previous), scaled(NEEDLE_DARK, scale), 30, 360)
    end
  elseif kind == "pointer" then
    lines = lines + 1
    local label = words[2]
    local x, y, dx, dy, scale, value, previous = tonumber(words[3]), tonumber(words[4]),
      tonumber(words[5]), tonumber(words[6]), tonumber(words[7]), tonumber(words[8]),
      tonumber(words[9])
    check(label .. " " .. value, x + dx * scale, y + dy * scale, value * 360,
      scaled(POINTER_BRIGHT, scale), previous and previous * 360, scaled(POINTER_DARK, scale), 45, 180)
  elseif kind then
    fail("unknown line in " .. expected_file .. ": " .. line)
  end
end
if lines == 0 then fail("nothing to look for in " .. expected_file) end
if marks then marks:close() end
