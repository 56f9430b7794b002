-- Protocol(category, text) writes one log line "%8x [time]   text" or nothing.
local T = dofile("check.lua")

T.load()

-- category, text, the lines expected ({} = nothing written)
local lines = {
  { 48, "100%s done %d %n", { { 0x30, "100%s done %d %n" } } },
  { 255, "debug view", { { 0xff, "debug view" } } },
  { 20, "step", { { 0x14, "step" } } },
  { 0x12345678, "eight digits", { { 0x12345678, "eight digits" } } },
  { 0xabcdef01, "lower case", { { 0xabcdef01, "lower case" } } },
  { 77, nil, { { 0x4d, "" } } },
  { 77, "", { { 0x4d, "" } } },
  { 48, "  blanks kept  ", { { 0x30, "  blanks kept  " } } },
  { 0, "category 0", {} },
  { -1, "category -1", {} },
  { 0xFFFFFFFF, "category 0xFFFFFFFF", {} },
}

T.case("Protocol writes the text unchanged under its category", function()
  for _, row in ipairs(lines) do
    local what = "Protocol(" .. T.show(row[1]) .. ", " .. T.show(row[2]) .. ")"
    local mark = T.log_mark()
    T.returns(what, {}, Panels.Protocol, row[1], row[2])
    T.log_is(T.log_since(mark), row[3], what)
  end
end)

T.case("a long text is cut to one line of at most 2048 bytes", function()
  local text = string.rep("0123456789", 300)
  local mark = T.log_mark()
  Panels.Protocol(48, text)
  Panels.Protocol(48, "next line")
  local added, log = T.log_since(mark)
  if not log then return end
  T.eq(#added, 2, "lines written")
  local long = added[1]
  if not long then return end
  T.eq(long.cat, 0x30, "category")
  T.check(#long.msg < #text, "the text was not cut (" .. #long.msg .. " characters)")
  T.check(text:sub(1, #long.msg) == long.msg, "the cut text is not the start of the text")
  T.check(#long.line + 2 <= 2048, "line with CR LF is " .. (#long.line + 2) .. " bytes")
  -- the raw bytes: the long line ends in CR LF right before the next one
  local at = log.raw:find(long.line, 1, true)
  T.check(at and log.raw:sub(at + #long.line, at + #long.line + 1) == "\r\n", "long line does not end in CR LF")
  if added[2] then T.eq(added[2].msg, "next line", "line after the long one") end
end)

T.case("no line is lost while a viewer holds the log open", function()
  local mark = T.log_mark()
  local viewer = io.open(T.LOG, "rb")  -- as a log viewer has it: open for reading
  T.check(viewer ~= nil, "the log could not be opened for reading")
  for i = 1, 200 do Panels.Protocol(48, "line " .. i) end
  if viewer then viewer:close() end
  local ours = {}
  for _, e in ipairs(T.log_since(mark)) do
    if e.cat == 0x30 and e.msg:find("^line %d+$") then ours[#ours + 1] = e.msg end
  end
  T.eq(#ours, 200, "lines written while the log was open for reading")
  T.eq(ours[200], "line 200", "last line")
end)

Panels.EOapp()
T.done()
