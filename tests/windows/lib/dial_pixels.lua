-- Looks for needles, pointers and marks in a screenshot of the panel's client area.
-- Run with the native Lua 5.1 (lua5.1) by the Windows-tier shell tests:
--   lua5.1 dial_pixels.lua LAWS BACK_W BACK_H EXPECTED [MARKS [FACE]] < client.ppm
-- client.ppm   the client area only, as binary PPM (convert shot.png -crop ... ppm:-)
-- BACK_W/H     the back buffer's size (the WindowRect's width and height): Present stretches
--              it onto the client area, so a back-buffer point (bx, by) from its top left
--              lands on client pixel (bx x clientW / BACK_W, by x clientH / BACK_H)
-- LAWS         the module's law headers, separated by ':' (instruments/dial_laws.h,
--              instruments/flight_laws.h): DIAL_LAW / FLIGHT_LAW(name, face, Start, Span)
--              lines, angle = Start - value x Span (counter-clockwise positive, 0 at 12 o'clock)
-- EXPECTED     one line per pointer, positions in back-buffer pixels from its centre, y up:
--   needle  LABEL SHAPE LAW X Y SCALE VALUE [PREVIOUS]
--       a needle of the mesh SHAPE (below) about (X, Y) at its law's angle for VALUE; a LAW
--       written -Name is the mirror image of law Name (the angle negated). Bright along the
--       ray where the shape is wide; along the ray of PREVIOUS, where the needle was, dark
--       or as in FACE (when the two rays are far enough apart)
--   ray     LABEL SHAPE X Y SCALE BEARING [PREVIOUS]
--       the same for a ray given in degrees clockwise from 12 o'clock
--   pointer LABEL X Y DX DY SCALE VALUE [PREVIOUS]
--       a sub-dial's two-ended pointer turning about (X + DX x SCALE, Y + DY x SCALE), one
--       clockwise turn per 1.0 of VALUE, bright from -10 to 5 units x SCALE along its axis;
--       dark from 4 to 8 units either side of the pivot along PREVIOUS's axis (when that is
--       more than 45 degrees away)
-- MARKS        a file to write the sample points to, as ImageMagick drawing primitives
--              (a dot "fill lime circle x,y x+1,y" on a new ray, "fill red ..." on an old
--              one) in client pixels, for a picture of where the samples were taken ("-":
--              none)
-- FACE         a picture of the client area (binary PPM) in which no pointer stood on the
--              old rays: there, the old rays must look as in FACE instead of dark
-- Prints for every pointer a line of what it found (the least bright channel of each
-- sample on the new ray; the brightest channel on the old one, or with FACE its largest
-- difference from FACE) and "FAIL detail" for each failure. Bright: every channel >= 150
-- (the needles are lit to about 192 grey). Dark: every channel < 110; the faces' lettering
-- may brighten one sample of an old ray, not more. As in FACE: no channel more than 24 away,
-- one sample excepted. A shape that is about a pixel thin is sampled with the pixels around
-- each point (the brightest of them); a textured one may have levels of its own, or be
-- always looked at for dark on its old ray (its own picture moves with it).
local laws_files, back_w, back_h, expected_file, marks_file, face_file = ...
back_w, back_h = tonumber(back_w), tonumber(back_h)
assert(laws_files and back_w and back_h and expected_file,
  "usage: lua5.1 dial_pixels.lua LAWS BACK_W BACK_H EXPECTED [MARKS [FACE]] < client.ppm")
if marks_file == "-" then marks_file = nil end

local BRIGHT, DARK, SAME = 150, 110, 24

-- Where each mesh is wide enough to be hit (units from the pivot along the tip's direction,
-- at scale 1): `bright` on the new ray, `dark` on the old one, `apart` the least angle in
-- degrees between the two rays for the old one to be looked at, `around` the pixels taken
-- either side of a sample, `lit` and `unlit` its levels of bright and dark when they are not
-- the needles'.
local function from_to(a, b, step)
  local list = {}
  for d = a, b, step do list[#list + 1] = d end
  return list
end
local SHAPES = {
  -- engine and APU dials: 7.8 wide from 15 to 42, tip at 60; the dark part inside the numerals
  FanNeedle = { bright = from_to(20, 50, 5), dark = from_to(20, 40, 5), apart = 30 },
  -- one triangle, 15 wide at 45, tip at 85
  FuelNeedle = { bright = from_to(50, 75, 5), dark = from_to(50, 75, 5), apart = 30 },
  -- long needle of the speed, vertical speed and acceleration dials: 6 wide from 10 to 64.56
  NeedleSet = { bright = from_to(20, 70, 5), dark = from_to(20, 60, 5), apart = 30 },
  -- 7.68 wide from 42.4 to 71.2, a thin shaft inside
  AltimeterNeedle = { bright = from_to(45, 70, 5), dark = from_to(45, 70, 5), apart = 30 },
  -- angle of attack: 6 wide from 15 behind the pivot to 48.75 out, tip at 60
  AoaPointer = { bright = from_to(20, 50, 5), dark = from_to(20, 45, 5), apart = 30 },
  -- the clock's seconds mark: a diamond 1.95 wide at 45, from 32.25 to 47.25, looked at
  -- where it is widest; as thin as a pixel, it lights its pixels partly
  SecondMark = { bright = from_to(42, 46, 1), dark = from_to(42, 46, 1), apart = 10, around = 1,
    lit = 120, unlit = 100 },
  -- a knob's stripe, 2.2 wide from 2 to 14.5 out of its centre, white in a 128-pixel picture
  -- drawn 30 wide: about 140 across the pixel rows, 165 on a slant; the knob about 70
  KnobStripe = { bright = from_to(7, 13, 1), dark = from_to(7, 13, 1), apart = 20, around = 1,
    lit = 120, unlit = 100, always_dark = true },
}

local function fail(msg) print("FAIL " .. msg) end
local marks = marks_file and assert(io.open(marks_file, "w"))
local function mark(colour, samples)
  if not marks then return end
  for _, s in ipairs(samples) do
    marks:write(string.format("stroke none fill %s circle %d,%d %d,%d\n", colour, s.x, s.y, s.x + 1, s.y))
  end
end

-- The laws, as the module's own headers give them.
local laws = {}
for laws_file in laws_files:gmatch("[^:]+") do
  for line in assert(io.open(laws_file)):lines() do
    local name, start, span = line:match(
      "^%s*[%u_]+_LAW%(%s*([%w_]+)%s*,%s*[%w_]+%s*,%s*([-%d.]+)f?%s*,%s*([-%d.]+)f?%s*%)")
    if name then laws[name] = { start = tonumber(start), span = tonumber(span) } end
  end
end

-- The pictures.
local function read_ppm(data, what)
  local w, h, maxval, header = data:match("^P6%s+(%d+)%s+(%d+)%s+(%d+)%s()")
  if not w then
    fail(what .. " is no binary PPM")
    os.exit(1)
  end
  w, h, header = tonumber(w), tonumber(h), tonumber(header)
  if tonumber(maxval) ~= 255 or #data < header - 1 + w * h * 3 then
    fail(what .. " is no 8-bit PPM of " .. w .. " x " .. h)
    os.exit(1)
  end
  return { data = data, w = w, h = h, header = header }
end
local shot = read_ppm(io.stdin:read("*a"), "the screenshot")
local w, h = shot.w, shot.h
local face
if face_file then
  local f = assert(io.open(face_file, "rb"))
  face = read_ppm(f:read("*a"), face_file)
  f:close()
  if face.w ~= w or face.h ~= h then
    fail(face_file .. " is not of the screenshot's size")
    os.exit(1)
  end
end
local sx, sy = w / back_w, h / back_h

-- r, g, b of client pixel (x, y) of the screenshot (or of `picture`); nil outside it
local function pixel(x, y, picture)
  picture = picture or shot
  if x < 0 or y < 0 or x >= w or y >= h then return nil end
  local i = picture.header + (y * w + x) * 3
  return picture.data:byte(i, i + 2)
end

-- The client pixel under the back-buffer point (x, y) from the back buffer's centre, y up.
local function to_client(x, y)
  return math.floor((back_w / 2 + x) * sx), math.floor((back_h / 2 - y) * sy)
end

local function least(s) return math.min(s.r, s.g, s.b) end
local function most(s) return math.max(s.r, s.g, s.b) end

-- Samples along the ray from (x0, y0) at `bearing` degrees clockwise from 12 o'clock, at
-- the distances given (back-buffer pixels). Returns a list of {x, y, r, g, b}: the pixel
-- under each point, or with `around` the one of the (2 around + 1)^2 pixels about it that
-- `pick` (least or most) finds the highest.
local function ray(x0, y0, bearing, distances, around, pick)
  local b = math.rad(bearing)
  local list = {}
  for _, d in ipairs(distances) do
    local cx, cy = to_client(x0 + d * math.sin(b), y0 + d * math.cos(b))
    local best = { x = cx, y = cy, r = -1, g = -1, b = -1 }
    for dy = -(around or 0), around or 0 do
      for dx = -(around or 0), around or 0 do
        local r, g, bl = pixel(cx + dx, cy + dy)
        if r then
          local s = { x = cx + dx, y = cy + dy, r = r, g = g, b = bl }
          if best.r < 0 or pick(s) > pick(best) then best = s end
        end
      end
    end
    list[#list + 1] = best
  end
  return list
end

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
local function check(label, x0, y0, bearing, bright_at, old_bearing, dark_at, min_apart, period,
                     around, lit, unlit, always_dark)
  lit, unlit = lit or BRIGHT, unlit or DARK
  local report = string.format("%s: bearing %.1f", label, bearing % 360)
  local new = ray(x0, y0, bearing, bright_at, around, least)
  mark("lime", new)
  local dull = {}
  for _, s in ipairs(new) do if least(s) < lit then dull[#dull + 1] = s end end
  report = report .. ", new ray (least channel) " .. listed(new, least)
  if #dull > 0 then
    fail(string.format("%s: not bright at bearing %.1f, e.g. at client %s: %d,%d,%d",
      label, bearing % 360, where(dull[1]), dull[1].r, dull[1].g, dull[1].b))
  end
  if old_bearing and apart(bearing, old_bearing, period) > min_apart then
    local old = ray(x0, y0, old_bearing, dark_at, around, most)
    mark("red", old)
    local wrong = {}
    if face and not always_dark then
      -- each sample, or the pixels around it, as in the face picture
      for _, s in ipairs(old) do
        s.diff = 0
        for dy = -(around or 0), around or 0 do
          for dx = -(around or 0), around or 0 do
            local r1, g1, b1 = pixel(s.x + dx, s.y + dy)
            local r2, g2, b2 = pixel(s.x + dx, s.y + dy, face)
            if r1 and r2 then
              s.diff = math.max(s.diff, math.abs(r1 - r2), math.abs(g1 - g2), math.abs(b1 - b2))
            end
          end
        end
        if s.diff > SAME then wrong[#wrong + 1] = s end
      end
      report = report .. string.format("; old bearing %.1f (difference from the face) %s",
        old_bearing % 360, listed(old, function(s) return s.diff end))
      if #wrong > 1 then
        local fr, fg, fb = pixel(wrong[1].x, wrong[1].y, face)
        fail(string.format("%s: still something at the old bearing %.1f: %d of %d samples unlike the face, e.g. at client %s: %d,%d,%d where the face is %d,%d,%d",
          label, old_bearing % 360, #wrong, #old, where(wrong[1]), wrong[1].r, wrong[1].g,
          wrong[1].b, fr, fg, fb))
      end
    else
      for _, s in ipairs(old) do if most(s) >= unlit then wrong[#wrong + 1] = s end end
      report = report .. string.format("; old bearing %.1f (brightest channel) %s", old_bearing % 360,
        listed(old, most))
      if #wrong > 1 then
        fail(string.format("%s: still something bright at the old bearing %.1f: %d of %d samples, e.g. at client %s: %d,%d,%d",
          label, old_bearing % 360, #wrong, #old, where(wrong[1]), wrong[1].r, wrong[1].g, wrong[1].b))
      end
    end
  end
  print(report)
end

local POINTER_BRIGHT = { -10, -7, -4, -1, 2, 5 }
local POINTER_DARK = { -8, -6, -4, 4, 6, 8 } -- inside the sub-dial's ticks

local function scaled(list, scale)
  local out = {}
  for i, d in ipairs(list) do out[i] = d * scale end
  return out
end

-- Checks a pointer of mesh `shape_name` along `bearing` (and not along `old`).
local function check_shape(label, shape_name, x, y, scale, bearing, old)
  local shape = SHAPES[shape_name]
  if not shape then
    fail(label .. ": no shape " .. tostring(shape_name))
    return
  end
  check(label, x, y, bearing, scaled(shape.bright, scale), old, scaled(shape.dark, scale),
    shape.apart, 360, shape.around, shape.lit, shape.unlit, shape.always_dark)
end

local lines = 0
for line in assert(io.open(expected_file)):lines() do
  local words = {}
  for word in line:gmatch("%S+") do words[#words + 1] = word end
  local kind = words[1]
  if kind == "needle" then
    lines = lines + 1
    local label, shape, law_name = words[2], words[3], words[4]
    local x, y, scale, value, previous = tonumber(words[5]), tonumber(words[6]),
      tonumber(words[7]), tonumber(words[8]), tonumber(words[9])
    local mirror = law_name:sub(1, 1) == "-"
    local law = laws[mirror and law_name:sub(2) or law_name]
    if not law then
      fail(label .. ": no law " .. law_name .. " in " .. laws_files)
    else
      -- the bearing, clockwise, is minus the angle
      local function bearing(v)
        local angle = law.start - v * law.span
        return math.deg(mirror and angle or -angle)
      end
      check_shape(label .. " " .. value, shape, x, y, scale, bearing(value),
        previous and bearing(previous))
    end
  elseif kind == "ray" then
    lines = lines + 1
    local label, shape = words[2], words[3]
    local x, y, scale, bearing, old = tonumber(words[4]), tonumber(words[5]), tonumber(words[6]),
      tonumber(words[7]), tonumber(words[8])
    check_shape(label, shape, x, y, scale, bearing, old)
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
