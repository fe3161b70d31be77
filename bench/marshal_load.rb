# frozen_string_literal: true

# Ruby's own reading of a save, the yardstick of the editor's open: Marshal.load of every
# dump of the file, as the game loads it, with the game's classes defined beforehand so
# that Ruby builds real objects. The clock is read inside Ruby around the loads alone,
# never around the interpreter's start-up.
#   ruby marshal_load.rb RUNS FILE
# Prints the CPU milliseconds of each of RUNS loads of the whole file on one line, each the
# faster of two ways: from the bytes already in memory, and from the file as the game reads
# it. Neither is always the faster (texts load faster from a file, many small objects from
# memory), and the faster is the harder yardstick.
require_relative '../tests/fixtures/korvanth_save'
require_relative 'game_classes'

abort 'usage: marshal_load.rb RUNS FILE' unless ARGV.size == 2

runs = Integer(ARGV[0])
path = ARGV[1]
bytes = File.binread(path).freeze
# Where each dump begins, found once, for loads from memory.
io = StringIO.new(bytes)
starts = []
until io.eof?
  starts << io.pos
  Marshal.load(io)
end
dumps = starts.map { |at| bytes.byteslice(at, bytes.bytesize - at) }

def cpu_ms
  GC.start # the garbage of the load before is not this load's cost
  started = Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID)
  yield
  (Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID) - started) * 1000
end

times = Array.new(runs) do
  from_memory = cpu_ms { dumps.each { |dump| Marshal.load(dump) } }
  from_file = cpu_ms { File.open(path, 'rb') { |file| Marshal.load(file) until file.eof? } }
  [from_memory, from_file].min
end
puts times.map { |ms| format('%.3f', ms) }.join(' ')
