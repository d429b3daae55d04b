-- The peer's window: the view's size, vsync off so that frames are timed
-- rather than the display's refresh, and none of the modules it does not use.
function love.conf(t)
    t.identity = "bramblewick-bench"
    t.window.title = "bare sprites (LOVE)"
    t.window.width = 1024
    t.window.height = 768
    t.window.vsync = 0
    t.window.highdpi = false
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.touch = false
    t.modules.video = false
    t.modules.mouse = false
    t.modules.keyboard = false
end
