-- The export script's side of test_tactical_display.sh, run by lib/host.lua (as host_feed.lua)
-- in the Windows Lua before the module loads: nothing is fed by itself; a step calls
-- TAC.report() to report the own aircraft and the entities of entities.txt, each twice, one
-- second apart, so that the panel measures their speeds from the two reports, and then
-- TAC.repaint() to have the panel draw them.
--
-- entities.txt, one entity a line:   SLOT NAME ANGLE METRES SPEED
--   ANGLE    degrees clockwise from the own heading (0: straight ahead, straight up on the
--            heading-up picture)
--   METRES   distance from the own aircraft
--   SPEED    m/s, flying due north (0: standing still)
H.feed = nil

TAC = {}
TAC.RADIUS = 6370763.561 -- the module's sphere
TAC.LAT, TAC.LON = 43.0, 41.0 -- the own aircraft (its second report)
TAC.HEADING = 1.0 -- rad: the own heading, and the own course (it flies 200 m/s along it)
TAC.OWN_SPEED = 200
TAC.OWN_ID = 1001

-- The point METRES from (lat, lon) (degrees) along the compass bearing b (radians).
function TAC.dest(lat, lon, b, metres)
  local la, lo, d = math.rad(lat), math.rad(lon), metres / TAC.RADIUS
  local la2 = math.asin(math.sin(la) * math.cos(d) + math.cos(la) * math.sin(d) * math.cos(b))
  local lo2 = lo + math.atan2(math.sin(b) * math.sin(d) * math.cos(la),
    math.cos(d) - math.sin(la) * math.sin(la2))
  return math.deg(la2), math.deg(lo2)
end

function TAC.entities()
  local list = {}
  for line in io.lines("entities.txt") do
    local slot, name, angle, metres, speed = line:match("^(%d+) (%S+) (%S+) (%S+) (%S+)")
    if slot then
      list[#list + 1] = { slot = tonumber(slot), name = name, angle = tonumber(angle),
        metres = tonumber(metres), speed = tonumber(speed) }
    end
  end
  return list
end

-- Reports everything twice: at time T0 the positions one second back, at T0 + 1 the ones of
-- entities.txt. Returns the number of slots drawn.
function TAC.report(t0)
  t0 = t0 or 100
  local H0 = TAC.HEADING
  local lat0, lon0 = TAC.dest(TAC.LAT, TAC.LON, H0 + math.pi, TAC.OWN_SPEED)
  Panels.OwnShipPosRep(t0, lat0, lon0, 0, H0, 0, 0, TAC.OWN_ID)
  Panels.OwnShipPosRep(t0 + 1, TAC.LAT, TAC.LON, 0, H0, 0, 0, TAC.OWN_ID)
  local list, slots = TAC.entities(), 1
  for pass = 1, 2 do
    for _, e in ipairs(list) do
      local lat, lon = TAC.dest(TAC.LAT, TAC.LON, H0 + math.rad(e.angle), e.metres)
      if pass == 1 then lat, lon = TAC.dest(lat, lon, math.pi, e.speed) end
      Panels.EntityPosRep(e.slot, t0 + pass - 1, lat, lon, 0, 0, 0, 0, e.name, 2000 + e.slot)
      if e.slot + 1 > slots then slots = e.slot + 1 end
    end
  end
  Panels.RepNbrEntityPosRep(slots)
  return slots
end

-- A change of the attitude values, which asks the panel for a repaint.
local repaints = 0
function TAC.repaint()
  repaints = repaints + 1
  Panels.ADIStatus(0.001 * (repaints % 100), 0, 0, 0, 0, 0, 0, 0, 0, 0)
end
