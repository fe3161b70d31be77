# frozen_string_literal: true

# Writes the object-heavy benchmark save, shaped like a game played for a long time: about
# 1 MB, the 99 general records and the party of played_save.rb, then the switches, the
# variables, the self switches and a map of a thousand events, each with its pages, their
# command lists and move routes: many small objects, integers, symbols and links rather
# than long texts. It stays a save of this game: the party is the contents' :party.
#   ruby object_heavy_save.rb OUT.sav
require_relative '../tests/fixtures/korvanth_save'
require_relative 'game_classes'

SIZE = 1_000_000
EVENTS = 1000
LINES = %w[
  兄长，请下令！ 此地不宜久留。 军粮已尽，速回城中。 报！敌军来袭！ 主公，探马回报。 今日天色已晚。
].freeze

def make(klass, ivars)
  klass.allocate.tap { |o| ivars.each { |k, v| o.instance_variable_set(:"@#{k}", v) } }
end

def command(code, indent, parameters)
  make(RPG::EventCommand, code: code, indent: indent, parameters: parameters)
end

# A page's commands: a face, lines naming generals, switches, variables, a branch and a
# transfer, `count` of them and the list's closing command.
def command_list(seed, count)
  names = KorvanthSave::GENERAL_NAMES
  list = Array.new(count) do |k|
    i = seed + k
    case k % 8
    when 0 then command(101, 0, ["Actor#{i % 8 + 1}", i % 8, 0, 2])
    when 1 then command(401, 0, ["#{names[i % names.size]}：#{LINES[i % LINES.size]}"])
    when 2 then command(121, 0, [i % 200 + 1, i % 200 + 1, i % 2])
    when 3 then command(122, 0, [i % 300 + 1, i % 300 + 1, 0, 0, i * 37 % 100_000])
    when 4 then command(111, 0, [0, i % 200 + 1, i % 2])
    when 5 then command(201, 1, [0, i % 40 + 1, i % 50, i % 30, 2, 0])
    when 6 then command(250, 1, [make(RPG::SE, name: 'Decision1'.dup, volume: 80, pitch: 100)])
    else command(0, 1, [])
    end
  end
  list << command(0, 0, [])
end

def move_route(seed)
  moves = Array.new(2 + seed % 5) { |k| make(RPG::MoveCommand, code: (seed + k) % 14 + 1, parameters: []) }
  moves << make(RPG::MoveCommand, code: 15, parameters: [seed % 60 + 1]) if seed.even?
  moves << make(RPG::MoveCommand, code: 0, parameters: [])
  make(RPG::MoveRoute, repeat: true, skippable: seed.odd?, wait: false, list: moves)
end

def page(seed, commands)
  commands += seed % 5 - 2 # lists of several lengths around `commands`
  condition = make(RPG::Event::Page::Condition,
                   switch1_valid: seed.odd?, switch2_valid: false, variable_valid: seed % 3 == 0,
                   self_switch_valid: seed % 4 == 0, item_valid: false, actor_valid: false,
                   switch1_id: seed % 200 + 1, switch2_id: 1, variable_id: seed % 300 + 1,
                   variable_value: seed % 10, self_switch_ch: 'A'.dup, item_id: 1, actor_id: 1)
  graphic = make(RPG::Event::Page::Graphic, tile_id: 0, character_name: "People#{seed % 4 + 1}",
                                            character_index: seed % 8, direction: 2 + 2 * (seed % 4),
                                            pattern: seed % 3)
  make(RPG::Event::Page,
       condition: condition, graphic: graphic, move_type: seed % 4, move_speed: 3, move_frequency: 3,
       move_route: move_route(seed), walk_anime: true, step_anime: false, direction_fix: false,
       through: false, priority_type: 1, trigger: seed % 5, list: command_list(seed, commands))
end

# Game_Event: the character's own state, its map event (with every page) and the page on show.
def event(id, commands)
  pages = Array.new(1 + id % 2) { |p| page(id * 3 + p, commands) }
  map_event = make(RPG::Event, id: id, name: format('EV%03d', id), x: id % 60, y: id / 60, pages: pages)
  shown = pages[id % pages.size]
  make(Game_Event,
       id: id, x: id % 60, y: id / 60, real_x: (id % 60) + (id.odd? ? 0.5 : 0.0), real_y: (id / 60).to_f,
       tile_id: 0, character_name: shown.instance_variable_get(:@graphic).instance_variable_get(:@character_name),
       character_index: id % 8, move_speed: 3, move_frequency: 3, walk_anime: true, step_anime: false,
       direction_fix: false, opacity: 255, blend_type: 0, direction: 2, pattern: 1, priority_type: 1,
       through: false, bush_depth: 0, animation_id: 0, balloon_id: 0, transparent: false,
       original_direction: 2, original_pattern: 1, move_type: id % 4, stop_count: id * 13 % 600,
       jump_count: 0, jump_peak: 0, wait_count: 0, locked: false, prelock_direction: 0, move_succeed: true,
       move_route_forcing: false, move_route: shown.instance_variable_get(:@move_route),
       move_route_index: id % 3, original_move_route: nil, original_move_route_index: 0,
       map_id: 12, event: map_event, erased: false, starting: false, page: shown,
       list: shown.instance_variable_get(:@list), trigger: id % 5, interpreter: nil)
end

def screen
  pictures = Array.new(101) do |i|
    make(Game_Picture, number: i, name: ''.dup, origin: 0, x: 0.0, y: 0.0, zoom_x: 100.0, zoom_y: 100.0,
                       opacity: 255.0, blend_type: 1, tone: Tone.new, angle: 0)
  end
  make(Game_Screen, brightness: 255, tone: Tone.new(-34.0, -34.0, 0.0, 68.0), flash_duration: 0,
                    shake_power: 0, weather_type: :none, weather_power: 0, pictures: pictures)
end

def game_map(commands)
  events = (1..EVENTS).to_h { |id| [id, event(id, commands)] }
  make(Game_Map, map_id: 12, display_x: 3.5, display_y: 0.0, parallax_name: ''.dup, events: events,
                 screen: screen, need_refresh: false, scroll_direction: 2, scroll_rest: 0)
end

def played_state(commands, variables)
  {
    switches: make(Game_Switches, data: Array.new(2000) { |i| [true, false, nil][i * 7 % 3] }),
    variables: make(Game_Variables, data: Array.new(variables) { |i| i.even? ? i * 131 % 1000 : i * 7919 % 1_000_000 }),
    self_switches: make(Game_SelfSwitches,
                        data: Array.new(1500) { |i| [[i % 40 + 1, i % 997 + 1, %w[A B C D][i % 4].dup], true] }.to_h),
    map: game_map(commands),
    player: make(Game_Player, x: 12, y: 7, real_x: 12.0, real_y: 7.0, direction: 4, vehicle_type: :walk,
                              transferring: false, new_map_id: 0, encounter_count: 31)
  }
end

# The generals and party of the text-heavy save, the played state after them (after the
# party, so that the records keep the symbol numbers the editor's layout rules rely on).
def save_bytes(commands, variables = 2000)
  s = KorvanthSave.scenario(generals: KorvanthSave.big_generals)
  KorvanthSave.fresh_classes
  Marshal.dump(KorvanthSave.header(s)) +
    Marshal.dump(KorvanthSave.contents(s).merge(played_state(commands, variables)))
end

abort 'usage: object_heavy_save.rb OUT.sav' unless ARGV.size == 1
# The size grows with the commands of a page: the most that stay under SIZE, then as many
# more variables as come nearest it.
per_command = save_bytes(3).bytesize - save_bytes(2).bytesize
commands = 2 + (SIZE - save_bytes(2).bytesize) / per_command
per_variable = (save_bytes(commands, 3000).bytesize - save_bytes(commands).bytesize) / 1000.0
variables = 2000 + ((SIZE - save_bytes(commands).bytesize) / per_variable).floor
File.binwrite(ARGV[0], save_bytes(commands, variables))
