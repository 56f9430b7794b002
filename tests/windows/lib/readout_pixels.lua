-- Reads the digits of the panel's counters and read-outs in a screenshot of its client area,
-- by comparing each digit's cell with the same cell in reference screenshots that the panel
-- itself drew, one for each digit; and checks that knobs leave the face around them alone.
-- Run with the native Lua 5.1 (lua5.1) by the Windows-tier shell tests:
--   lua5.1 readout_pixels.lua BACK_W BACK_H EXPECTED SHOT.ppm [MARKS]
-- SHOT.ppm     the client area only, as binary PPM (convert shot.png -crop ... ppm:-)
-- BACK_W/H     the back buffer's size (the WindowRect's width and height): Present stretches
--              it onto the client area
-- EXPECTED     positions in back-buffer pixels from its centre, y up; X Y the gauge's centre
--              (PosDim), W H its size; the instruments as the module lays them out:
--   references PATTERN     the reference screenshots: string.format(PATTERN, d) shows the
--                          digit d in every cell that can show it (a fuel total of 11111 d,
--                          frequency digits all d, ...)
--   other FILE             the screenshot that `corners` lines compare SHOT with
--   fuel_total X Y SCALE POUNDS         the five drums of the fuel gauge: ten-thousands to
--                                       tens, and a fixed 0
--   altimeter X Y SCALE S2 S3 S4 S5 S6 S7 S8
--                          AltimeterStatus2 .. 8 as drum positions (digit d is d / 10): the
--                          altitude counter (ten-thousands, thousands, hundreds, two fixed
--                          zeros; below 0.1 the yellow and black hatch flag instead of the
--                          ten-thousands, where no digit may read) and the pressure window
--   frequency LABEL X Y W H SCALE HZ    a radio box's frequency: MHz, a blank cell, tenths
--                                       (the pointed glyph), hundredths, 0 or 5
--   decimal_point LABEL X Y W H SCALE  the radio box's decimal point, in the references:
--                          at the lower left of the tenths' (pointed) glyph
--   tacan X Y W H SCALE CHANNEL         the TACAN box's three channel digits
--   clock X Y SCALE SECONDS             the clock's hours and minutes, and seconds
--   corners LABEL X Y SCALE DEGREES     a knob centred on (X, Y) turned DEGREES counter-
--                          clockwise: the corners of its 30 x 30 quad, where its picture is
--                          transparent, must look the same in SHOT and in the other shot
-- MARKS        a file to write ImageMagick drawing primitives to, in client pixels: each
--              cell's rectangle (lime when it read right, red when not), each corner sample
-- A cell reads digit d when its pixels are nearest (mean difference of the channels) to
-- the same cell of reference d, and less than half as near to any other candidate. A drum
-- that never turns (the fixed zeros) looks the same in every reference: it is read against a
-- neighbouring drum of the references instead, one whose distance is a whole number of client
-- pixels or nearly. Prints a line for each read-out and "FAIL detail" for each failure.
local back_w, back_h, expected_file, shot_file, marks_file = ...
back_w, back_h = tonumber(back_w), tonumber(back_h)
assert(back_w and back_h and expected_file and shot_file,
  "usage: lua5.1 readout_pixels.lua BACK_W BACK_H EXPECTED SHOT.ppm [MARKS]")

local CLEARLY = 0.5    -- the best reference's distance at most this share of the next one's
local SAME = 10        -- corners: largest channel difference between the two shots
local ALL = "0123456789"

local function fail(msg) print("FAIL " .. msg) end
local marks = marks_file and assert(io.open(marks_file, "w"))

local function read_ppm(path)
  local f = io.open(path, "rb")
  if not f then return nil, "no file " .. path end
  local data = f:read("*a")
  f:close()
  local w, h, maxval, header = data:match("^P6%s+(%d+)%s+(%d+)%s+(%d+)%s()")
  if not w then return nil, path .. " is no binary PPM" end
  w, h, header = tonumber(w), tonumber(h), tonumber(header)
  if tonumber(maxval) ~= 255 or #data < header - 1 + w * h * 3 then
    return nil, path .. " is no 8-bit PPM of " .. w .. " x " .. h
  end
  return { data = data, w = w, h = h, header = header }
end

local shot, problem = read_ppm(shot_file)
if not shot then
  fail(problem)
  os.exit(1)
end
local sx, sy = shot.w / back_w, shot.h / back_h

local function pixel(picture, x, y)
  if x < 0 or y < 0 or x >= picture.w or y >= picture.h then return nil end
  local i = picture.header + (y * picture.w + x) * 3
  return picture.data:byte(i, i + 2)
end

-- The client pixel under the back-buffer point (x, y) from the back buffer's centre, y up.
local function to_client(x, y)
  return math.floor((back_w / 2 + x) * sx), math.floor((back_h / 2 - y) * sy)
end

---------------------------------------------------------------------------------------------
-- Cells and their comparison

-- A cell: the client pixels whose centres lie inside the back-buffer rectangle
-- x0 .. x1, y0 .. y1 (y up).
local function cell_box(x0, y0, x1, y1)
  local cx0 = math.ceil((back_w / 2 + x0) * sx - 0.5)
  local cx1 = math.floor((back_w / 2 + x1) * sx - 0.5)
  local cy0 = math.ceil((back_h / 2 - y1) * sy - 0.5)
  local cy1 = math.floor((back_h / 2 - y0) * sy - 0.5)
  return { x0 = cx0, y0 = cy0, x1 = cx1, y1 = cy1 }
end

-- Mean difference of the channels of picture a over a box and picture b over the same box
-- moved dx client pixels to the right; nil when it leaves either.
local function distance(a, b, box, dx)
  dx = dx or 0
  local dy = 0
  local sum, n = 0, 0
  for y = box.y0, box.y1 do
    for x = box.x0, box.x1 do
      local r1, g1, b1 = pixel(a, x, y)
      local r2, g2, b2 = pixel(b, x + dx, y + dy)
      if not r1 or not r2 then return nil end
      sum = sum + math.abs(r1 - r2) + math.abs(g1 - g2) + math.abs(b1 - b2)
      n = n + 1
    end
  end
  if n == 0 then return nil end
  return sum / (3 * n)
end

-- Shares of a box's pixels in yellow and in red.
local function colour_shares(picture, box)
  local yellow, red, n = 0, 0, 0
  for y = box.y0, box.y1 do
    for x = box.x0, box.x1 do
      local r, g, b = pixel(picture, x, y)
      if r then
        n = n + 1
        if r > 120 and g > 100 and b < 60 then yellow = yellow + 1 end
        if r > 120 and g < 60 and b < 60 then red = red + 1 end
      end
    end
  end
  if n == 0 then return 0, 0 end
  return yellow / n, red / n
end

local pattern, other_file
local references = {}
local function reference(d)
  if references[d] == nil then
    if not pattern then
      references[d] = false
      fail("no references line before the read-outs in " .. expected_file)
    else
      local picture, problem = read_ppm(string.format(pattern, d))
      references[d] = picture or false
      if not picture then fail("reference " .. d .. ": " .. problem) end
    end
  end
  return references[d] or nil
end

local function outline(colour, box)
  if marks then
    marks:write(string.format("fill none stroke %s rectangle %d,%d %d,%d\n", colour,
      box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1))
  end
end

-- Reads one cell: which candidate digit it shows. Returns the digit read (or nil) and a
-- short account; records a failure when that is not `expected` (nil: no digit at all).
-- Each reference is looked at in the same place, or `shifts` back-buffer pixels to the side
-- when given: a list of where neighbours of the same kind are, for a cell that shows the same
-- in every reference. The one that lands nearest to a whole number of client pixels serves.
local function read_cell(label, box, expected, candidates, shifts)
  local dx = 0
  if shifts then
    local best
    for _, shift in ipairs(shifts) do
      local px = shift * sx
      local off = math.abs(px - math.floor(px + 0.5))
      if not best or off < best then best, dx = off, math.floor(px + 0.5) end
    end
  end
  local scores = {}
  for c in candidates:gmatch("%d") do
    local ref = reference(tonumber(c))
    local dist = ref and distance(shot, ref, box, dx)
    if dist then scores[#scores + 1] = { digit = tonumber(c), dist = dist } end
  end
  table.sort(scores, function(a, b) return a.dist < b.dist end)
  local best, next_best = scores[1], scores[2]
  if not best or not next_best then
    fail(label .. ": no references to compare with")
    outline("red", box)
    return nil, "?"
  end
  local clear = best.dist <= CLEARLY * next_best.dist
  local read = clear and best.digit or nil
  local account = string.format("%s (%.1f, next %d %.1f)", read and tostring(read) or "?",
    best.dist, next_best.digit, next_best.dist)
  if read ~= expected then
    local said = string.format("%s: shows %s where %s belongs: nearest reference %d (%.1f), next %d (%.1f)",
      label, read and tostring(read) or "no clear digit", expected and tostring(expected) or "no digit",
      best.digit, best.dist, next_best.digit, next_best.dist)
    local own
    for _, s in ipairs(scores) do if s.digit == expected then own = s end end
    if own and own ~= best then said = said .. string.format(", %d at %.1f", expected, own.dist) end
    fail(said)
    outline("red", box)
  else
    outline("lime", box)
  end
  return read, account
end

-- Reads a row of cells: each { label, box, digit, candidates }; prints one line.
local function read_row(title, cells)
  local parts = {}
  for _, c in ipairs(cells) do
    local _, account = read_cell(title .. " " .. c.label, c.box, c.digit, c.candidates, c.shifts)
    parts[#parts + 1] = c.label .. "=" .. account
  end
  print(title .. ": " .. table.concat(parts, " "))
end

-- The digit a drum at position v (a fraction of a turn) shows at rest.
local function drum_digit(v) return math.floor(v * 10 + 0.5) % 10 end

---------------------------------------------------------------------------------------------
-- The instruments' cells (their layout in the module's drawing code)

local DRUM = 10.714286 -- width of a counter drum at scale 1

-- The fuel total: drums of 10.714 from -26.79 to 26.79 about the centre, 36 above it; a drum
-- shows a digit over 18 degrees either way of its front, 9.27 up and down.
local function fuel_total(x, y, s, pounds)
  local total = math.floor(pounds)
  local digits = {
    math.floor(total / 10000) % 10, math.floor(total / 1000) % 10,
    math.floor(total / 100) % 10, math.floor(total / 10) % 10,
  }
  local cells = {}
  for i = 0, 3 do
    local left = (i * DRUM - 26.785715) * s + x
    cells[#cells + 1] = { label = "drum" .. i, digit = digits[i + 1], candidates = ALL,
      box = cell_box(left + 1.5 * s, y + 28 * s, left + (DRUM - 1.5) * s, y + 44 * s) }
  end
  -- the fixed 0 beside them, read against a drum of the references
  local left = (4 * DRUM - 26.785715) * s + x
  cells[#cells + 1] = { label = "fixed", digit = 0, candidates = ALL,
    box = cell_box(left + 1.5 * s, y + 28 * s, left + (DRUM - 1.5) * s, y + 44 * s),
    shifts = { -DRUM * s, -2 * DRUM * s, -3 * DRUM * s, -4 * DRUM * s } }
  read_row(string.format("fuel total %s", pounds), cells)
end

-- The altimeter's counters: each window (the altitude counter's from -55 to 24.5, the
-- pressure setting's from 8 to 49.66) shared out evenly among its drums, none covering
-- another (instruments/counter_drums.cpp, AltimeterDrumPlace): a cell is its drum's share.
local ALTITUDE_LEFT, ALTITUDE_DRUM = -55, (24.5 + 55) / 5
local PRESSURE_LEFT, PRESSURE_DRUM = 8, (49.660715 - 8) / 4
local function altimeter(x, y, s, status)
  local cells = {}
  local function altitude_box(k)
    local from = ALTITUDE_LEFT + k * ALTITUDE_DRUM
    return cell_box(x + (from + 1) * s, y - 8 * s, x + (from + ALTITUDE_DRUM - 1) * s, y + 8 * s)
  end
  -- altitude: the ten-thousands drum (drawn last), thousands, hundreds, two fixed zeros
  local altitude = { { "ten-thousands", 0, status[2] }, { "thousands", 1, status[3] },
                     { "hundreds", 2, status[4] } }
  for _, a in ipairs(altitude) do
    local name, k, value = a[1], a[2], a[3]
    local box = altitude_box(k)
    if name == "ten-thousands" and not (value >= 0.1) then
      -- the hatch flag, from -54.58 to -40.3, stands in for the drum
      -- (yellow and black hatching): no digit, and a good part yellow
      local yellow, red = colour_shares(shot, box)
      local read = read_cell("altimeter hatch flag", box, nil, ALL)
      cells.flag = string.format("hatch flag: %.0f%% yellow, %.0f%% red, nearest digit %s",
        yellow * 100, red * 100, read and tostring(read) or "none clear")
      if yellow < 0.15 then
        fail(string.format("altimeter: the flag over the ten-thousands drum for AltimeterStatus2 = %s is not hatched yellow and black: %.0f%% of its cell yellow, %.0f%% red",
          tostring(value), yellow * 100, red * 100))
      end
    else
      cells[#cells + 1] = { label = name, digit = drum_digit(value), candidates = ALL, box = box }
    end
  end
  -- the two fixed zeros, read against the thousands and hundreds drums of the references
  -- (the same part of a drum, one and two drums to the left)
  local d = ALTITUDE_DRUM * s
  cells[#cells + 1] = { label = "fixed1", digit = 0, candidates = ALL, box = altitude_box(3),
    shifts = { -d, -2 * d } }
  cells[#cells + 1] = { label = "fixed2", digit = 0, candidates = ALL, box = altitude_box(4),
    shifts = { -2 * d, -3 * d } }
  -- pressure setting: 25 below the centre, showing 6.5 up and down
  for k, value in ipairs({ status[8], status[7], status[6], status[5] }) do
    local from = PRESSURE_LEFT + (k - 1) * PRESSURE_DRUM
    cells[#cells + 1] = { label = "pressure" .. k, digit = drum_digit(value), candidates = ALL,
      box = cell_box(x + (from + 1) * s, y - 30 * s, x + (from + PRESSURE_DRUM - 1) * s, y - 20 * s) }
  end
  local title = "altimeter " .. table.concat(status, " ", 2, 8)
  read_row(title, cells)
  if cells.flag then print(title .. ": " .. cells.flag) end
end

-- Glyphs of height 30: 16.667 wide, one after the other.
local GLYPH = 24 * 30 / 43.199997
local function glyph_cell(label, left, bottom, s, digit, candidates)
  return { label = label, digit = digit, candidates = candidates or ALL,
    box = cell_box(left + 1.5 * s, bottom + 2 * s, left + GLYPH * s - 1.5 * s, bottom + 28 * s) }
end

local function frequency(label, x, y, w, h, s, hz)
  local x0, y0 = x - w / 2, y - h / 2
  local left, bottom = x0 + 67.2, y0 + 73.200005
  local d = {
    math.floor(hz / 100000000) % 10, math.floor(hz / 10000000) % 10,
    math.floor(hz / 1000000) % 10, math.floor(hz / 100000) % 10, math.floor(hz / 10000) % 10,
  }
  local thousandths = math.floor(hz / 1000) % 10
  local last = (thousandths >= 5 and thousandths <= 8) and 5 or 0
  local cells = {}
  for i = 0, 2 do cells[#cells + 1] = glyph_cell("MHz" .. i, left + i * GLYPH, bottom, s, d[i + 1]) end
  -- cell 3 is the window's divider
  cells[#cells + 1] = glyph_cell("tenths", left + 4 * GLYPH, bottom, s, d[4])
  cells[#cells + 1] = glyph_cell("hundredths", left + 5 * GLYPH, bottom, s, d[5])
  cells[#cells + 1] = glyph_cell("last", left + 6 * GLYPH, bottom, s, last, "05")
  read_row(string.format("%s %d", label, hz), cells)
end

-- The pointed glyph of the tenths carries the frequency's decimal point in front of its digit,
-- at its lower left. Seen in the references, where the tenths show each digit in turn: the
-- glyph's lit pixels fall into the digit (the largest patch) and the point, a small patch of
-- its own in the lower part of the glyph, which must lie left of the digit's middle.
local function decimal_point(label, x, y, w, h, s)
  local x0, y0 = x - w / 2, y - h / 2
  local left, bottom = x0 + 67.2 + 4 * GLYPH * s, y0 + 73.200005
  local box = cell_box(left, bottom, left + GLYPH * s, bottom + 30 * s)
  local low = box.y1 - math.floor((box.y1 - box.y0) * 0.4) -- the lower 40 percent
  local wrong, missing, seen = {}, {}, {}
  for d = 0, 9 do
    local ref = reference(d)
    if ref then
      -- the patches of lit pixels (4-connected), with their size, middle and top
      local patch_of, patches = {}, {}
      local function lit(px, py)
        local r, g, b = pixel(ref, px, py)
        return r and math.min(r, g, b) >= 90
      end
      for py = box.y0, box.y1 do
        for px = box.x0, box.x1 do
          local key = py * 100000 + px
          if lit(px, py) and not patch_of[key] then
            local p = { n = 0, sx = 0, top = py, left = px }
            patches[#patches + 1] = p
            local todo = { { px, py } }
            patch_of[key] = p
            while #todo > 0 do
              local q = table.remove(todo)
              p.n, p.sx = p.n + 1, p.sx + q[1]
              p.top, p.left = math.min(p.top, q[2]), math.min(p.left, q[1])
              for _, o in ipairs({ { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } }) do
                local nx, ny = q[1] + o[1], q[2] + o[2]
                local k = ny * 100000 + nx
                if nx >= box.x0 and nx <= box.x1 and ny >= box.y0 and ny <= box.y1 and
                    not patch_of[k] and lit(nx, ny) then
                  patch_of[k] = p
                  todo[#todo + 1] = { nx, ny }
                end
              end
            end
          end
        end
      end
      table.sort(patches, function(a, b) return a.n > b.n end)
      local digit, point = patches[1], nil
      for i = 2, #patches do
        local p = patches[i]
        if p.top >= low and (not point or p.n > point.n) then point = p end
      end
      if not digit or not point then
        missing[#missing + 1] = d
      else
        local px, dx = point.sx / point.n, digit.sx / digit.n
        seen[#seen + 1] = string.format("%d: point at x %.1f, digit at %.1f", d, px - box.x0, dx - box.x0)
        if px >= dx then wrong[#wrong + 1] = d end
      end
    end
  end
  outline(#wrong + #missing > 0 and "red" or "lime", box)
  print(string.format("%s decimal point in the tenths' glyph (client pixels from the cell's left): %s",
    label, table.concat(seen, "; ")))
  if #missing > 0 then
    fail(label .. ": no decimal point below the digit in the tenths' glyph of " .. table.concat(missing, ", "))
  end
  if #wrong > 0 then
    fail(label .. ": the decimal point stands right of the digit, not in front of it, in the tenths' glyph of " ..
      table.concat(wrong, ", ") .. " (so 121.500 MHz reads 121 5.00)")
  end
end

local function tacan(x, y, w, h, s, channel)
  local x0, y0 = x - w / 2, y - h / 2
  local text = string.format("%03d", channel)
  local cells = {}
  for i = 1, 3 do
    cells[#cells + 1] = glyph_cell("digit" .. i, x0 + 52.8 + (i - 1) * GLYPH, y0 + 52.8, s,
      tonumber(text:sub(i, i)))
  end
  read_row("TACAN channel " .. channel, cells)
end

-- Seven-segment digits at 0.8: cells 7.33 wide and 14.67 tall, every 15.107 (the colon takes
-- no cell); the segments are 0.92 wider on either side.
local function clock(x, y, s, seconds)
  local t = math.floor(seconds)
  local hh, mm, ss = math.floor(t / 3600), math.floor(t % 3600 / 60), t % 60
  local function digit_cell(label, left, bottom, digit, candidates)
    return { label = label, digit = digit, candidates = candidates,
      box = cell_box(left - 1, bottom - 1, left + 8.3, bottom + 15.6) }
  end
  local pitch = 18.883333 * 0.8
  local time_left, seconds_left = x - 26.065418, x - 10.958752
  local cells = {
    digit_cell("h1", time_left, y, math.floor(hh / 10) % 10, ALL),
    digit_cell("h2", time_left + pitch, y, hh % 10, ALL),
    digit_cell("m1", time_left + 2 * pitch, y, math.floor(mm / 10), "012345"),
    digit_cell("m2", time_left + 3 * pitch, y, mm % 10, ALL),
    digit_cell("s1", seconds_left, y - 18.333334, math.floor(ss / 10), "012345"),
    digit_cell("s2", seconds_left + pitch, y - 18.333334, ss % 10, ALL),
  }
  read_row(string.format("clock %s (%02d:%02d %02d)", seconds, hh, mm, ss), cells)
end

-- Corners of a knob's quad, 13.5 out from its centre on both axes, turned with the knob.
local function corners(label, x, y, s, degrees)
  local other, problem = other_file and read_ppm(other_file)
  if not other then
    fail(label .. ": " .. (problem or "no other line before the corners"))
    return
  end
  local a = math.rad(degrees)
  local report = {}
  local changed = 0
  for _, c in ipairs({ { 1, 1 }, { -1, 1 }, { -1, -1 }, { 1, -1 } }) do
    local u, v = 13.5 * s * c[1], 13.5 * s * c[2]
    local px, py = to_client(x + u * math.cos(a) - v * math.sin(a), y + u * math.sin(a) + v * math.cos(a))
    local r1, g1, b1 = pixel(shot, px, py)
    local r2, g2, b2 = pixel(other, px, py)
    if not r1 or not r2 then
      fail(label .. ": corner outside the picture")
      return
    end
    local diff = math.max(math.abs(r1 - r2), math.abs(g1 - g2), math.abs(b1 - b2))
    report[#report + 1] = string.format("(%d,%d) %d,%d,%d / %d,%d,%d", px, py, r1, g1, b1, r2, g2, b2)
    if diff > SAME then
      changed = changed + 1
      if changed == 1 then
        fail(string.format("%s: the face at the corner (%d,%d) of the knob's quad turned %g degrees changes from %d,%d,%d to %d,%d,%d in the other shot",
          label, px, py, degrees, r2, g2, b2, r1, g1, b1))
      end
    end
    if marks then
      marks:write(string.format("stroke none fill %s circle %d,%d %d,%d\n", diff > SAME and "red" or "cyan",
        px, py, px + 1, py))
    end
  end
  print(string.format("%s corners at %g degrees (this shot / other): %s", label, degrees,
    table.concat(report, "; ")))
end

---------------------------------------------------------------------------------------------

local lines = 0
for line in assert(io.open(expected_file)):lines() do
  local w = {}
  for word in line:gmatch("%S+") do w[#w + 1] = word end
  local kind = w[1]
  local n = function(i) return tonumber(w[i]) end
  if kind == "references" then
    pattern = w[2]
  elseif kind == "other" then
    other_file = w[2]
  elseif kind == "fuel_total" then
    lines = lines + 1
    fuel_total(n(2), n(3), n(4), n(5))
  elseif kind == "altimeter" then
    lines = lines + 1
    local status = {}
    for i = 2, 8 do status[i] = n(i + 3) end
    altimeter(n(2), n(3), n(4), status)
  elseif kind == "frequency" then
    lines = lines + 1
    frequency(w[2], n(3), n(4), n(5), n(6), n(7), n(8))
  elseif kind == "decimal_point" then
    lines = lines + 1
    decimal_point(w[2], n(3), n(4), n(5), n(6), n(7))
  elseif kind == "tacan" then
    lines = lines + 1
    tacan(n(2), n(3), n(4), n(5), n(6), n(7))
  elseif kind == "clock" then
    lines = lines + 1
    clock(n(2), n(3), n(4), n(5))
  elseif kind == "corners" then
    lines = lines + 1
    corners(w[2], n(3), n(4), n(5), n(6))
  elseif kind then
    fail("unknown line in " .. expected_file .. ": " .. line)
  end
end
if lines == 0 then fail("nothing to look for in " .. expected_file) end
if marks then marks:close() end
