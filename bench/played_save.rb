# frozen_string_literal: true

# Writes the save the benchmarks run on, shaped like one a player has played for a while:
# about 1 MB, 99 general records, and the generals' names standing again and again in the
# game's notes (battle logs, letters, a name alone as a roster entry) before the records.
#   ruby played_save.rb OUT.sav
require_relative '../tests/fixtures/korvanth_save'

SIZE = 1_000_000
PLACES = %w[涿郡 许昌 成都 建业 荆州 长安 洛阳 汉中 赤壁 襄阳 下邳 街亭 五丈原 白帝城].freeze
EVENTS = %w[结义 出征 守城 献策 归降 败走 会盟 夜袭 退兵 受封 屯田 借箭].freeze

def note(i)
  names = KorvanthSave::GENERAL_NAMES
  a = names[i % names.size]
  b = names[(i * 7 + 3) % names.size]
  case i % 5
  when 0 then a.dup # a name alone
  when 1 then "第#{i}回 #{a}于#{PLACES[i % PLACES.size]}#{EVENTS[i % EVENTS.size]}，#{b}随行。"
  when 2 then "#{a}致书#{b}：#{PLACES[(i / 3) % PLACES.size]}之事，望早定夺。"
  when 3 then "log #{i}: #{a} +#{i % 97} exp"
  else "#{a}、#{b}与#{names[(i * 13 + 5) % names.size]}共守#{PLACES[(i / 7) % PLACES.size]}"
  end
end

abort 'usage: played_save.rb OUT.sav' unless ARGV.size == 1
generals = KorvanthSave.big_generals
per_note = KorvanthSave.build(generals: generals, strings: Array.new(1000) { |i| note(i) }).bytesize -
           KorvanthSave.build(generals: generals).bytesize
base = KorvanthSave.build(generals: generals).bytesize
notes = Array.new((SIZE - base) * 1000 / per_note * 98 / 100) { |i| note(i) }
bytes = KorvanthSave.build(generals: generals, strings: notes)
File.binwrite(ARGV[0], bytes)
