-- A bunnymark of our own, the peer of `bramblewick --bench sprites N [FILE]`
-- and of bw_bare_sprites: N copies of one picture going back and forth over a
-- 1024 x 768 window, laid out by the same generator, drawn 1:1 with nearest
-- filtering (consecutive draws of one image make one batch), with a frame
-- loop of our own that never sleeps, and the same warm-up and output line.
--
--   love bench/love N PICTURE_PATH
local WIDTH, HEIGHT = 1024, 768
local WARM_UP_FRAMES, FRAMES, MIN_SECONDS, MAX_SECONDS, MIN_FRAMES = 60, 300, 2.0, 10.0, 30

-- The harness's small linear congruential generator, the same numbers: every
-- product stays below 2^53, exact in a double.
local state = 12345
local function unit()
    state = (state * 1664525 + 1013904223) % 4294967296
    return math.floor(state / 256) / 16777216
end

local function nearestRank(values, percent)
    if #values == 0 then return 0 end
    local sorted = {}
    for i, v in ipairs(values) do sorted[i] = v end
    table.sort(sorted)
    local rank = math.max(math.ceil(#sorted * percent / 100), 1)
    return sorted[rank]
end

local function fail(message)
    io.stderr:write("bench/love: " .. message .. "\n")
    return 2
end

function love.run()
    local args = love.arg.parseGameArguments(arg)
    local count, path = tonumber(args[1]), args[2]
    if not count or count < 1 or not path then
        return function() return fail("usage: love bench/love N PICTURE_PATH") end
    end
    local file = io.open(path, "rb")
    if not file then
        return function() return fail("cannot read " .. path) end
    end
    local bytes = file:read("*a")
    file:close()
    local image = love.graphics.newImage(love.filesystem.newFileData(bytes, path:match("[^/]*$")))
    image:setFilter("nearest", "nearest")
    local w, h = image:getDimensions()

    local movers = {}
    for i = 1, count do
        local m = {}
        m.fromX = unit() * WIDTH
        m.fromY = unit() * HEIGHT
        m.toX = unit() * WIDTH
        m.toY = unit() * HEIGHT
        m.seconds = 1.0 + 2.0 * unit()
        movers[i] = m
    end

    local clock = love.timer.getTime
    local measuring = clock()
    local millis = {}
    local frame, time = 0, 0

    local function report()
        local sum = 0
        for _, v in ipairs(millis) do sum = sum + v end
        local name, version, _, device = love.graphics.getRendererInfo()
        io.write(string.format('{"bench":"love_sprites","sprites":%d,"image":"%s","device":"%s %s (%s)",'
            .. '"warmup_frames":%d,"frames":%d,"mean_ms":%.4f,"median_ms":%.4f,"p99_ms":%.4f,"max_ms":%.4f}\n',
            count, path:match("[^/]*$"), name, version, device, WARM_UP_FRAMES, #millis,
            sum / #millis, nearestRank(millis, 50), nearestRank(millis, 99), nearestRank(millis, 100)))
        io.flush()
        return 0
    end

    return function()
        local started = clock()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return #millis > 0 and report() or 0 end
        end
        time = time + 1 / 60
        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        love.graphics.setColor(1, 1, 1, 1)
        local fmod, draw = math.fmod, love.graphics.draw
        for i = 1, count do
            local m = movers[i]
            -- There and back again, as the engine's MoveTo, MoveTo in a RepeatForever.
            local phase = fmod(time / m.seconds, 2.0)
            local t = phase < 1 and phase or 2 - phase
            local x = m.fromX + (m.toX - m.fromX) * t
            local y = HEIGHT - (m.fromY + (m.toY - m.fromY) * t)
            draw(image, x - w / 2, y - h / 2)
        end
        love.graphics.present()
        local ended = clock()
        if frame >= WARM_UP_FRAMES then
            millis[#millis + 1] = (ended - started) * 1000
            local seconds = ended - measuring
            if (#millis >= FRAMES and seconds >= MIN_SECONDS) or (#millis >= MIN_FRAMES and seconds >= MAX_SECONDS) then
                return report()
            end
        end
        frame = frame + 1
    end
end
