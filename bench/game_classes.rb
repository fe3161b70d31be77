# frozen_string_literal: true

# The game's classes that the benchmark saves hold beyond the party and the generals, as
# plain Ruby classes: object_heavy_save.rb dumps them, marshal_load.rb defines them before
# it loads, so that Ruby builds real objects as the game does.
module RPG
  class Weapon; end
  class Armor; end

  class Event
    class Page
      class Condition; end
      class Graphic; end
    end
  end

  class EventCommand; end
  class MoveRoute; end
  class MoveCommand; end
  class AudioFile; end
  class SE < AudioFile; end
end

# A colour tone the game keeps as four doubles packed by _dump (Marshal's 'u').
class Tone
  attr_reader :red, :green, :blue, :gray

  def initialize(red = 0.0, green = 0.0, blue = 0.0, gray = 0.0)
    @red = red
    @green = green
    @blue = blue
    @gray = gray
  end

  def _dump(_level)
    [@red, @green, @blue, @gray].pack('E4')
  end

  def self._load(bytes)
    new(*bytes.unpack('E4'))
  end
end

%w[Game_Switches Game_Variables Game_SelfSwitches Game_Map Game_Event Game_Screen Game_Picture Game_Player]
  .each { |name| Object.const_set(name, Class.new) unless Object.const_defined?(name, false) }
