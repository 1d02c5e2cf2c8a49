-- "bubbles" performance peer for LÖVE 11.4 (love.physics = Box2D 2.3), the bench's copy of
-- ../shared/peers/love with three additions: a paced loop, a bubble count and a
-- warm-up left out of the timing.
--
--   love <this dir> bench [FRAMES] [--nodraw|--headless] [--paced] [count=K] [warmup=W]
--   love <this dir> cold
--
-- bench: run FRAMES (default 6000) frames with a fixed game step of 1/60 s,
--        as fast as possible (vsync off), then print timings and exit.
--        --nodraw   skip clear/draw/present (window still exists): logic only
--        --headless no window, no graphics module (see conf.lua): logic only
--        --paced    frames start 60 times a second, as a game held to a 60 Hz display
--                   would run them (the same schedule as the game's own pacer: a late
--                   frame starts the next at once, one a whole period late restarts it)
--        count=K    K bubbles at each spawn instead of one (the growth table)
--        warmup=W   time frames W to FRAMES only, once the bubble count is steady (W < FRAMES)
-- cold:  print the wall-clock time (epoch ms) right after the first frame has
--        been presented, then exit; run.sh subtracts the process start time.

local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } bubbles_timespec;
int clock_gettime(int clk_id, bubbles_timespec *tp);
int clock_nanosleep(int clk_id, int flags, const bubbles_timespec *request, bubbles_timespec *remain);
]]
local tsbuf = ffi.new("bubbles_timespec")
local function epoch_ms() -- CLOCK_REALTIME, same clock as `date +%s%N`
  ffi.C.clock_gettime(0, tsbuf)
  return tonumber(tsbuf.tv_sec) * 1000 + tonumber(tsbuf.tv_nsec) / 1e6
end

local CLOCK_MONOTONIC, TIMER_ABSTIME = 1, 1
local function monotonic_s()
  ffi.C.clock_gettime(CLOCK_MONOTONIC, tsbuf)
  return tonumber(tsbuf.tv_sec) + tonumber(tsbuf.tv_nsec) / 1e9
end
local wakebuf = ffi.new("bubbles_timespec")
local function sleep_until(t)
  local sec = math.floor(t)
  wakebuf.tv_sec, wakebuf.tv_nsec = sec, math.floor((t - sec) * 1e9)
  ffi.C.clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, wakebuf, nil)
end

local W, H        = 540, 960
local PPU         = 180      -- pixels per world unit: 3 x 5 units visible
local DT          = 1 / 60   -- fixed game time step
local SPAWN_EVERY = 12       -- frames  (0.2 s of game time)
local LIFETIME    = 450      -- frames  (7.5 s of game time)
local SPRITE_PX   = 64
local RADIUS      = (SPRITE_PX / 2) / PPU   -- world units
local CAT_BUBBLE  = 2        -- collision category of bubbles

local PACED_PERIOD = 1 / 60
local mode, nframes, draw_enabled = "bench", 6000, true
local paced, count, warmup = false, 1, 0
local next_start = nil
local world, tex, shape, rng
local queue, qhead, qtail = {}, 1, 0   -- FIFO of {body, die_frame}
local frame = 0
local spawned, destroyed = 0, 0

local function make_texture()
  -- 64x64 shaded circle with an anti-aliased edge, generated in code.
  local d = love.image.newImageData(SPRITE_PX, SPRITE_PX)
  local c = SPRITE_PX / 2
  d:mapPixel(function(x, y)
    local dx, dy = x + 0.5 - c, y + 0.5 - c
    local r = math.sqrt(dx * dx + dy * dy)
    local a = math.max(0, math.min(1, c - r))
    local s = 0.6 + 0.4 * math.max(0, 1 - r / c)
    return 0.5 * s, 0.8 * s, 1.0 * s, a
  end)
  if love.graphics then
    return love.graphics.newImage(d)
  end
  return nil
end

local function spawn()
  local x = rng:random() * 3 - 1.5
  local y = rng:random() * 5 - 2.5
  local body = love.physics.newBody(world, x, y, "dynamic")
  local fix = love.physics.newFixture(body, shape, 1)
  fix:setCategory(CAT_BUBBLE)
  fix:setMask(CAT_BUBBLE)           -- bubbles never collide with bubbles
  local gs = 0
  if rng:random() >= 1 / 9 then
    gs = 0.005 + rng:random() * 0.02
    if rng:random() < 0.5 then gs = -gs end
  end
  body:setGravityScale(gs)
  qtail = qtail + 1
  queue[qtail] = { body, frame + LIFETIME }
  spawned = spawned + 1
end

local function update()
  if frame % SPAWN_EVERY == 0 then
    for _ = 1, count do spawn() end
  end
  while qhead <= qtail and queue[qhead][2] <= frame do
    queue[qhead][1]:destroy()
    queue[qhead] = nil
    qhead = qhead + 1
    destroyed = destroyed + 1
  end
  world:update(DT)
end

local function draw()
  local g = love.graphics
  g.origin()
  g.clear(0.08, 0.10, 0.16, 1)
  g.translate(W / 2, H / 2)          -- origin at centre
  g.scale(PPU, -PPU)                 -- y up, world units
  local s, o = 1 / PPU, SPRITE_PX / 2
  for i = qhead, qtail do
    local b = queue[i][1]
    local x, y = b:getPosition()
    g.draw(tex, x, y, b:getAngle(), s, -s, o, o)
  end
  g.present()
end

-- Sleeps until the next frame's start on a 1/60 s schedule.
local function pace()
  local now = monotonic_s()
  if not next_start or now > next_start + PACED_PERIOD then
    next_start = now
  elseif next_start > now then
    sleep_until(next_start)
  end
  next_start = next_start + PACED_PERIOD
end

local function peak_rss_kb()
  local f = io.open("/proc/self/status", "r")
  if not f then return -1 end
  local txt = f:read("*a"); f:close()
  return tonumber(txt:match("VmHWM:%s*(%d+)")) or -1
end

function love.run()
  local args = arg or {}
  for _, a in ipairs(args) do
    if a == "bench" or a == "cold" then mode = a
    elseif tonumber(a) then nframes = math.floor(tonumber(a))
    elseif a == "--nodraw" or a == "--headless" then draw_enabled = false
    elseif a == "--paced" then paced = true
    elseif a:match("^count=%d+$") then count = math.max(1, tonumber(a:match("%d+")))
    elseif a:match("^warmup=%d+$") then warmup = tonumber(a:match("%d+")) end
  end
  if not love.graphics then draw_enabled = false end

  love.physics.setMeter(1)          -- 1 Box2D metre = 1 world unit
  world = love.physics.newWorld(0, -9.81, true)
  shape = love.physics.newCircleShape(RADIUS)
  rng = love.math.newRandomGenerator(12345)
  tex = make_texture()

  local now = love.timer.getTime
  local t0
  return function()
    if frame == math.min(warmup, nframes - 1) then t0 = now() end
    if mode == "bench" and frame == nframes then
      local t1 = now()
      local wall = t1 - t0
      local timed = nframes - math.min(warmup, nframes - 1)
      local sy, n = 0, 0
      for i = qhead, qtail do
        local _, y = queue[i][1]:getPosition(); sy = sy + y; n = n + 1
      end
      print(string.format(
        "RESULT engine=love mode=%s frames=%d loop_s=%.3f ms_per_frame=%.4f " ..
        "alive=%d spawned=%d destroyed=%d mean_y=%.4f vmhwm_kb=%d",
        draw_enabled and "render" or "logic", timed, wall, wall * 1000 / timed,
        n, spawned, destroyed, n > 0 and sy / n or 0, peak_rss_kb()))
      io.stdout:flush()
      return 0
    end
    if love.event then
      love.event.pump()
      for name in love.event.poll() do
        if name == "quit" then return 0 end
      end
    end
    update()
    if draw_enabled then draw() end
    frame = frame + 1
    if paced then pace() end
    if mode == "cold" and frame == 1 then
      print(string.format("FIRST_FRAME_EPOCH_MS=%.3f", epoch_ms()))
      io.stdout:flush()
      return 0
    end
  end
end
