# frozen_string_literal: true

# Packs PNG pictures of one icon at several sizes into a Windows .ico, each kept as PNG (which Windows reads since
# Vista):
#   ruby make_ico.rb OUT.ico PNG...
abort 'usage: make_ico.rb OUT.ico PNG...' if ARGV.size < 2

out, *files = ARGV
images = files.map do |file|
  png = File.binread(file)
  abort "#{file} is not a PNG" unless png.start_with?("\x89PNG\r\n\x1a\n".b) && png[12, 4] == 'IHDR'
  width, height = png[16, 8].unpack('NN')
  abort "#{file}: #{width} x #{height}; an icon is square, at most 256" unless width == height && width.between?(1, 256)
  [width, png]
end.sort_by(&:first)

offset = 6 + 16 * images.size
entries = images.map do |size, png|
  entry = [size % 256, size % 256, 0, 0, 1, 32, png.bytesize, offset].pack('CCCCvvVV')
  offset += png.bytesize
  entry
end
File.binwrite(out, [0, 1, images.size].pack('vvv') + entries.join + images.map(&:last).join)
