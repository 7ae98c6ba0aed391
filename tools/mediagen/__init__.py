"""Generators for the media embedded in Quibolt (clips, pictures, icons)."""
