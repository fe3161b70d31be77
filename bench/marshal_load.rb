# frozen_string_literal: true

# Ruby's own reading of a save, the yardstick of `korvanth-save show`: every dump of the
# file loaded with Marshal.load, as the game loads it.
#   ruby marshal_load.rb FILE.sav
module RPG
  class Weapon; end
  class Armor; end
end
%w[Game_System Game_Actors Game_Actor Game_BaseItem Game_Party].each { |name| Object.const_set(name, Class.new) }

File.open(ARGV.fetch(0), 'rb') do |io|
  Marshal.load(io) until io.eof?
end
