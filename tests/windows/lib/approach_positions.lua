-- Positions for flying the approach steering from the script's side: the MiscParams
-- latitudes and longitudes (degrees) of a straight flight that ends at a place given relative
-- to the panel's reference runway, so that the panel's own track (from its last two
-- positions) is the track wanted. Run with the native Lua 5.1 (lua5.1):
--   lua5.1 approach_positions.lua ALONG ACROSS TURN [COUNT [SPACING]]
-- ALONG    metres out along the approach (opposite to the landing direction) from the
--          runway's reference point; ACROSS metres right of its centre line, looking out
-- TURN     the track in degrees clockwise from the approach direction (0 outbound, 180
--          inbound, -90 turning from the right towards the centre line ...)
-- COUNT    positions (default 5), SPACING metres apart (default 50), the last one the place
-- Prints one "lat lon" line per position, in flying order, to 17 digits.
-- The plane frame is the panel's (the reference point at latitude 0.7581527011091908 and
-- longitude 0.6968029222969939 rad, x east and y north in metres), as in geo/geodesy.cpp.
local along, across, turn, count, spacing = tonumber(arg[1]), tonumber(arg[2]), tonumber(arg[3]),
  tonumber(arg[4] or 5), tonumber(arg[5] or 50)
assert(along and across and turn, "usage: lua5.1 approach_positions.lua ALONG ACROSS TURN [COUNT [SPACING]]")

local PI = math.pi
local EARTH = 6370763.561
local REF_LAT, REF_LON = 0.7581527011091908, 0.6968029222969939
local RUNWAY_HEADING = 1.1667875115432493
local DEG = 0.017453292519943295

-- The frame's rotation: rows, columns east, north and up in Earth-fixed axes.
local TABLE = { 1, 0, 3, 1, 3, 0, 1, 3, 6, 1, 6, 3, 1, 6, 0, 1, 0, 6,
  3, 0, 1, 3, 1, 0, 3, 1, 2, 3, 2, 1, 3, 2, 0, 3, 0, 2 }
local function rotate_axes(entry, angle, M)
  local a = math.fmod(angle, 2 * PI)
  if a < 0 then a = a + 2 * PI end
  local s, c = math.sin(a), math.cos(a)
  local stride, p, q = TABLE[entry + 1], TABLE[entry + 2], TABLE[entry + 3]
  for k = 0, 2 do
    local i, j = p + k * stride + 1, q + k * stride + 1
    local mi, mj = M[i], M[j]
    M[i] = c * mi + s * mj
    M[j] = c * mj - s * mi
  end
end
local M = { 1, 0, 0, 0, 0, -1, 0, 1, 0 }
rotate_axes(30, REF_LON, M)
rotate_axes(27, REF_LAT, M)

local function project(lat, lon)
  local r = math.abs(EARTH * math.cos(lat))
  local p0, p1, p2 = r * math.sin(lon), -r * math.cos(lon), EARTH * math.sin(lat)
  return p0 * M[1] + p1 * M[4] + p2 * M[7], p0 * M[2] + p1 * M[5] + p2 * M[8]
end

-- The latitude and longitude whose projection is (x, y), by Newton steps.
local function unproject(x, y)
  local lat = REF_LAT + y / EARTH
  local lon = REF_LON + x / (EARTH * math.cos(lat))
  for _ = 1, 6 do
    local px, py = project(lat, lon)
    local ax, ay = project(lat + 1e-7, lon)
    local bx, by = project(lat, lon + 1e-7)
    local a, b = (ax - px) / 1e-7, (bx - px) / 1e-7
    local c, d = (ay - py) / 1e-7, (by - py) / 1e-7
    local ex, ey, det = x - px, y - py, a * d - b * c
    lat = lat + (d * ex - b * ey) / det
    lon = lon + (a * ey - c * ex) / det
  end
  return lat, lon
end

local crs = math.fmod(RUNWAY_HEADING + PI, 2 * PI)
local x = along * math.sin(crs) + across * math.sin(crs + PI / 2)
local y = along * math.cos(crs) + across * math.cos(crs + PI / 2)
local track = crs + math.rad(turn)
for i = count - 1, 0, -1 do
  local lat, lon = unproject(x - i * spacing * math.sin(track), y - i * spacing * math.cos(track))
  print(string.format("%.17g %.17g", lat / DEG, lon / DEG))
end
