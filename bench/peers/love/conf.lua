-- "bubbles" performance peer for LÖVE 11.4 (Debian package `love`), the bench's copy.
-- Window 540x960, vsync off.  `--headless` (optional extra) runs with no
-- window and no graphics module at all.
function love.conf(t)
  t.identity = "bubbles_peer"
  t.version = "11.4"
  t.console = false
  t.window.title = "bubbles"
  t.window.width = 540
  t.window.height = 960
  t.window.resizable = false
  t.window.vsync = 0
  t.window.msaa = 0
  t.window.highdpi = false
  for _, a in ipairs(arg or {}) do
    if a == "--headless" then
      t.window = false
      t.modules.window = false
      t.modules.graphics = false
    end
  end
end
