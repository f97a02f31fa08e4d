// A typed ring buffer.
export interface Options {
  readonly size: number;
  name?: string;
}

@sealed
export class Ring<T> implements Iterable<T> {
  private items: Array<T | undefined> = [];
  constructor(private opts: Options = { size: 16 }) {}

  put(item: T): boolean {
    const msg = `put ${String(item)} into ${this.opts.name ?? "ring"}`;
    return this.items.push(item) <= this.opts.size; /* grows */
  }
}

type Pair = [key: string, value: unknown];
