-- Looks at the lamps (indicator tiles, master caution, caution panel, gear-down lamps) and the
-- gear panel's pointer and knob in screenshots of the panel's client area. Run with the
-- native Lua 5.1 (lua5.1) by tests/windows/test_lamp_pixels.sh:
--   lua5.1 lamp_pixels.lua BACK_W BACK_H EXPECTED [MARKS]
-- BACK_W/H     the back buffer's size (the WindowRect's width and height): Present stretches
--              it onto the client area, so a back-buffer point lands on client pixel
--              (bx x clientW / BACK_W, by x clientH / BACK_H) from the top left
-- EXPECTED     one line a statement; pictures are binary PPMs of the client area; positions
--              in back-buffer pixels from its centre, y up:
--   refs DARK LIT
--       the pictures with every lamp dark and every lamp lit, all else the same
--   region NAME CLASS KIND LEFT BOTTOM RIGHT TOP
--       a lamp: its quad, the colour class it has lit (yellow, green, red, white), and its
--       KIND: legend (a legend cell over it, with lettering), cell (a legend cell that may be
--       blank: a lamp whose colour shows nowhere) or window (seen through a window, no legend)
--   references
--       checks the two reference pictures themselves (below)
--   picture PIC NAME...
--       in PIC exactly the lamps named are lit, every other lamp is dark
--   ray PIC NAME X Y DEGREES R0 R1 EXPECT
--       six points from R0 to R1 along the ray from (X, Y) at DEGREES clockwise from
--       3 o'clock: all of class EXPECT, or none of class C when EXPECT is not-C
--   disc PIC NAME X Y R EXPECT
--       the centre and eight points at 0.6 R around it: as for ray
--
-- Where the lamp colour shows is not written down here: it is where the lit and the dark
-- reference differ. In each lamp's quad (inset by 2 pixels) the lettering is the pixels that
-- differ by at least 0.6 times as much as the most; the rest of the quad is the opaque part
-- of the legend. The references pass when every lamp but a blank cell has lettering, lit in
-- its class in LIT and dark in DARK, when under a legend its class covers at most 60 percent
-- of the quad in LIT and a fifth of it is the same in both (the legend lies over the lamp),
-- and when nothing differs outside the lamps' quads. A lamp named lit needs lettering. A
-- picture passes
-- when around every lamp (its quad and 8 pixels round it) it is the same as LIT inside the
-- quads of the lamps named lit (2 pixels of slack, but not into another lamp's quad) and as
-- DARK elsewhere, and the lettering
-- of each lamp is in its class, or dark.
-- Prints a line of what it found for each check, and "FAIL detail" for each failure. MARKS
-- gets ImageMagick drawing primitives: the quads (yellow where lit was expected, blue where
-- dark, red where wrong), magenta dots on lettering sampled, cyan dots on the legend beside
-- it, lime / red dots on ray and disc samples that held / did not.
local back_w, back_h, expected_file, marks_file = ...
back_w, back_h = tonumber(back_w), tonumber(back_h)
assert(back_w and back_h and expected_file,
  "usage: lua5.1 lamp_pixels.lua BACK_W BACK_H EXPECTED [MARKS]")

local function fail(msg) print("FAIL " .. msg) end
local marks = marks_file and assert(io.open(marks_file, "w"))
local function mark(fmt, ...) if marks then marks:write(string.format(fmt, ...), "\n") end end
local function dot(colour, x, y) mark("stroke none fill %s circle %d,%d %d,%d", colour, x, y, x + 1, y) end

local pictures = {}
local function picture(name)
  if pictures[name] ~= nil then return pictures[name] end
  local f = io.open(name, "rb")
  if not f then
    fail("no picture " .. name)
    pictures[name] = false
    return false
  end
  local data = f:read("*a")
  f:close()
  local w, h, maxval, header = data:match("^P6%s+(%d+)%s+(%d+)%s+(%d+)%s()")
  if not w or tonumber(maxval) ~= 255 then
    fail(name .. " is no 8-bit binary PPM")
    pictures[name] = false
    return false
  end
  local p = { data = data, w = tonumber(w), h = tonumber(h), header = tonumber(header), name = name }
  pictures[name] = p
  return p
end

local byte = string.byte
local function pixel(p, x, y)
  if x < 0 or y < 0 or x >= p.w or y >= p.h then return 0, 0, 0 end
  local i = p.header + (y * p.w + x) * 3
  return byte(p.data, i, i + 2)
end
-- the largest difference of a channel between two pictures at a pixel (inside both)
local function differ(p, q, x, y)
  if x < 0 or y < 0 or x >= p.w or y >= p.h then return 0 end
  local i = p.header + (y * p.w + x) * 3
  local r1, g1, b1 = byte(p.data, i, i + 2)
  local r2, g2, b2 = byte(q.data, i, i + 2)
  local d, e, f = r1 - r2, g1 - g2, b1 - b2
  if d < 0 then d = -d end
  if e < 0 then e = -e end
  if f < 0 then f = -f end
  if e > d then d = e end
  if f > d then d = f end
  return d
end
local function rgb(p, x, y) return string.format("%d,%d,%d", pixel(p, x, y)) end

local CLASSES = {
  green = function(r, g, b) return g >= 80 and g >= 2 * r and g >= 2 * b end,
  yellow = function(r, g, b) return r >= 80 and g >= 0.6 * r and g <= 1.1 * r and b < 0.35 * g end,
  red = function(r, g, b) return r >= 130 and g < 0.45 * r and b < 0.45 * r end,
  white = function(r, g, b) return math.min(r, g, b) >= 170 end,
  dark = function(r, g, b) return math.max(r, g, b) < 70 end,
}
-- is(p, x, y, EXPECT): the pixel is of class EXPECT, or of none of C for EXPECT "not-C"
local function is(p, x, y, expect)
  local negate, name = expect:match("^(not%-)(.*)$")
  name = name or expect
  local test = assert(CLASSES[name], "no colour class " .. name)
  local yes = test(pixel(p, x, y))
  if negate then return not yes end
  return yes
end

-- Client coordinates, from the first picture read (all are the same size).
local cw, ch
local function to_client(x, y)
  return math.floor((back_w / 2 + x) * cw / back_w), math.floor((back_h / 2 - y) * ch / back_h)
end

local dark, lit
local regions, by_name = {}, {}
local checks = {}
for line in io.lines(expected_file) do
  local words = {}
  for w in line:gmatch("%S+") do words[#words + 1] = w end
  if words[1] == "refs" then
    dark, lit = picture(words[2]), picture(words[3])
  elseif words[1] == "region" then
    local r = { name = words[2], class = words[3], kind = words[4] }
    for i = 1, 4 do r[i] = tonumber(words[4 + i]) end
    regions[#regions + 1] = r
    by_name[r.name] = r
  elseif words[1] then
    checks[#checks + 1] = words
  end
end
if not (dark and lit) then
  fail("no reference pictures")
  os.exit(0)
end
cw, ch = dark.w, dark.h
if lit.w ~= cw or lit.h ~= ch then
  fail("the reference pictures differ in size")
  os.exit(0)
end

-- Each region's client rectangle (x0 .. x1, y0 .. y1 inclusive: every pixel its quad
-- covers, if only in part), lettering and legend samples.
local MARGIN = 6
for _, r in ipairs(regions) do
  r.x0, r.y0 = to_client(r[1], r[4])
  r.x1 = math.ceil((back_w / 2 + r[3]) * cw / back_w) - 1
  r.y1 = math.ceil((back_h / 2 - r[2]) * ch / back_h) - 1
end
-- the lettering and legend samples of region r (found when first asked for)
local function samples(r)
  if r.letters then return end
  local most, d = 0, {}
  for y = r.y0 + 2, r.y1 - 2 do
    for x = r.x0 + 2, r.x1 - 2 do
      local v = differ(lit, dark, x, y)
      d[#d + 1] = { x, y, v }
      if v > most then most = v end
    end
  end
  r.letters, r.legend, r.most = {}, {}, most
  for _, s in ipairs(d) do
    if s[3] >= 60 and s[3] >= 0.6 * most then
      r.letters[#r.letters + 1] = s
    elseif s[3] < 8 then
      r.legend[#r.legend + 1] = s
    end
  end
end

local function inside(r, x, y, slack)
  return x >= r.x0 - slack and x <= r.x1 + slack and y >= r.y0 - slack and y <= r.y1 + slack
end
-- every n-th of a list, at most `count` of them
local function some(list, count)
  local out, step = {}, math.max(1, math.floor(#list / count))
  for i = 1, #list, step do out[#out + 1] = list[i] end
  return out
end
local function outline(r, colour)
  mark("stroke %s fill none rectangle %d,%d %d,%d", colour, r.x0, r.y0, r.x1, r.y1)
end

local function check_references()
  local stray = {}
  for _, r in ipairs(regions) do
    samples(r)
    local problems = {}
    local classed, total = 0, 0
    for y = r.y0, r.y1 do
      for x = r.x0, r.x1 do
        total = total + 1
        if is(lit, x, y, r.class) then classed = classed + 1 end
      end
    end
    local in_class, dark_ok = 0, 0
    for _, s in ipairs(r.letters) do
      if is(lit, s[1], s[2], r.class) then in_class = in_class + 1 end
      if is(dark, s[1], s[2], "dark") then dark_ok = dark_ok + 1 end
    end
    local n = #r.letters
    if n == 0 and r.kind == "cell" then
      print("references " .. r.name .. ": a blank cell")
    elseif n < 8 then
      problems[#problems + 1] = string.format("the lamp shows through %d pixels only (most difference %d)", n, r.most)
    else
      if in_class < 0.95 * n then
        local s = r.letters[1]
        for _, t in ipairs(r.letters) do if not is(lit, t[1], t[2], r.class) then s = t break end end
        problems[#problems + 1] = string.format("lit, %d of its %d lettering pixels are %s (e.g. %s at %d,%d)",
          in_class, n, r.class, rgb(lit, s[1], s[2]), s[1], s[2])
      end
      if dark_ok < n then
        problems[#problems + 1] = string.format("dark, %d of its %d lettering pixels are not dark", n - dark_ok, n)
      end
    end
    if r.kind ~= "window" and classed > 0.6 * total then
      problems[#problems + 1] = string.format("lit, %d of its %d pixels are %s: the legend does not cover the lamp",
        classed, total, r.class)
    end
    if r.kind ~= "window" and #r.legend < 0.2 * total then
      problems[#problems + 1] = string.format("only %d of its %d pixels are the same lit and dark", #r.legend, total)
    end
    print(string.format("references %s: %d lettering pixels, %d of them %s lit, %d dark unlit; %d of %d pixels %s lit",
      r.name, n, in_class, r.class, dark_ok, classed, total, r.class))
    for _, p in ipairs(problems) do fail("references: " .. r.name .. ": " .. p) end
    outline(r, #problems > 0 and "red" or "yellow")
    for _, s in ipairs(some(r.letters, 10)) do dot("magenta", s[1], s[2]) end
    for _, s in ipairs(some(r.legend, 6)) do dot("cyan", s[1], s[2]) end
    -- the lamps' colour shows nowhere round the quad
    for y = r.y0 - MARGIN, r.y1 + MARGIN do
      for x = r.x0 - MARGIN, r.x1 + MARGIN do
        if not inside(r, x, y, 0) and differ(lit, dark, x, y) > 40 then
          local within = false
          for _, o in ipairs(regions) do
            if inside(o, x, y, 1) then within = true break end
          end
          if not within then stray[#stray + 1] = { x, y, r.name } end
        end
      end
    end
  end
  if #stray > 0 then
    fail(string.format("references: %d pixels beside the lamps differ lit and dark, e.g. at %d,%d near %s",
      #stray, stray[1][1], stray[1][2], stray[1][3]))
    for _, s in ipairs(some(stray, 20)) do dot("red", s[1], s[2]) end
  end
end

local function check_picture(words)
  local p = picture(words[2])
  if not p then return end
  local on, lit_list = {}, {}
  for i = 3, #words do
    local r = by_name[words[i]]
    if not r then fail("no lamp " .. words[i]) else on[r] = true lit_list[#lit_list + 1] = r end
  end
  local seen = {}
  local wrong_lit, wrong_dark = {}, {}
  for _, r in ipairs(regions) do
    local mismatched, first = 0, nil
    for y = r.y0 - MARGIN, r.y1 + MARGIN do
      for x = r.x0 - MARGIN, r.x1 + MARGIN do
        local key = y * cw + x
        if not seen[key] then
          seen[key] = true
          local want = dark
          for _, o in ipairs(lit_list) do
            if inside(o, x, y, 2) then want = lit break end
          end
          if want == lit then
            for _, o in ipairs(regions) do
              if not on[o] and inside(o, x, y, 0) then want = dark break end
            end
          end
          if differ(p, want, x, y) > 40 then
            mismatched = mismatched + 1
            first = first or { x, y, want }
          end
        end
      end
    end
    -- the lettering of a dark lamp is as in the dark reference (above), which is dark there
    local class, good, letters = on[r] and r.class, 0, {}
    if on[r] then
      samples(r)
      letters = r.letters
      for _, s in ipairs(letters) do if is(p, s[1], s[2], class) then good = good + 1 end end
    end
    local problems = {}
    if mismatched > 0 then
      problems[#problems + 1] = string.format("%d pixels in and round the lamp are not as %s shows them, e.g. %s at %d,%d (%s there)",
        mismatched, first[3] == lit and "the lit reference" or "the dark reference",
        rgb(p, first[1], first[2]), first[1], first[2], rgb(first[3], first[1], first[2]))
    end
    if on[r] and #letters < 8 then
      problems[#problems + 1] = "it has no lettering to light"
    elseif good < 0.95 * #letters then
      problems[#problems + 1] = string.format("%d of its %d lettering pixels are %s", good, #letters, class)
    end
    if #problems > 0 then
      local list = on[r] and wrong_dark or wrong_lit
      list[#list + 1] = r.name
      fail(string.format("%s: %s (%s expected): %s", p.name, r.name, on[r] and "lit" or "dark",
        table.concat(problems, "; ")))
    end
    outline(r, #problems > 0 and "red" or on[r] and "yellow" or "#4080ff")
    if on[r] then
      for _, s in ipairs(some(r.letters, 10)) do dot("magenta", s[1], s[2]) end
      for _, s in ipairs(some(r.legend, 6)) do dot("cyan", s[1], s[2]) end
    end
  end
  print(string.format("%s: lit %s; wrong: %s", p.name, #lit_list > 0 and (words[3] .. (#lit_list > 1 and " ..." or "")) or "none",
    (#wrong_lit + #wrong_dark > 0) and table.concat(wrong_lit, " ") .. " " .. table.concat(wrong_dark, " ") or "none"))
end

local function check_points(p, label, points, expect)
  local bad = {}
  for _, pt in ipairs(points) do
    local x, y = to_client(pt[1], pt[2])
    local ok = is(p, x, y, expect)
    dot(ok and "lime" or "red", x, y)
    if not ok then bad[#bad + 1] = string.format("%s at %d,%d", rgb(p, x, y), x, y) end
  end
  print(string.format("%s: %s: %d of %d points %s", p.name, label, #points - #bad, #points, expect))
  if #bad > 0 then
    fail(string.format("%s: %s: %d of %d points are not %s: %s", p.name, label, #bad, #points, expect,
      table.concat(bad, ", ")))
  end
end

for _, words in ipairs(checks) do
  local kind = words[1]
  if kind == "references" then
    check_references()
  elseif kind == "picture" then
    check_picture(words)
  elseif kind == "ray" then
    local p = picture(words[2])
    if p then
      local x, y, a, r0, r1 = tonumber(words[4]), tonumber(words[5]), math.rad(tonumber(words[6])),
        tonumber(words[7]), tonumber(words[8])
      local points = {}
      for i = 0, 5 do
        local d = r0 + (r1 - r0) * i / 5
        points[#points + 1] = { x + d * math.cos(a), y - d * math.sin(a) }
      end
      check_points(p, words[3], points, words[9])
    end
  elseif kind == "disc" then
    local p = picture(words[2])
    if p then
      local x, y, r = tonumber(words[4]), tonumber(words[5]), tonumber(words[6])
      local points = { { x, y } }
      for k = 0, 7 do
        points[#points + 1] = { x + 0.6 * r * math.cos(k * math.pi / 4), y + 0.6 * r * math.sin(k * math.pi / 4) }
      end
      check_points(p, words[3], points, words[7])
    end
  else
    fail("unknown check " .. kind)
  end
end
if marks then marks:close() end
